// Share menu (the book's share links plus "copy link"), download, home and the
// logo. Every address passes the same check as the page links.
(function (SV) {
  'use strict';

  // Share entries from the book's share-links XML: r > i > (t caption, u address).
  function shareEntries(xmlText) {
    var doc = SV.parseXmlList(xmlText, 'r');
    if (!doc) return [];
    return Array.prototype.map.call(doc.documentElement.getElementsByTagName('i'), function (item) {
      var text = function (name) {
        var node = item.getElementsByTagName(name)[0];
        return node ? node.textContent.trim() : '';
      };
      return { title: text('t'), address: text('u') };
    }).filter(function (entry) { return entry.title && entry.address; });
  }

  function fillAddress(template, bookTitle) {
    var here = location.href;
    return template
      .split('${url}').join(encodeURIComponent(here))
      .split('${title}').join(encodeURIComponent(bookTitle || document.title));
  }

  SV.share = {
    // The share menu: links that open in a new window, then "copy link", which
    // keeps the menu open to say the link was copied.
    menu: function (book) {
      var box = SV.el('div', { className: 'sv-share' });
      var menu = SV.el('ul', { className: 'sv-menu', role: 'menu', 'aria-label': SV.t('btnShare') });
      shareEntries(book.share.links).forEach(function (entry) {
        var url = SV.safeUrl(fillAddress(entry.address, book.title), false);
        if (!url) return;
        var item = SV.el('li', { role: 'none' });
        item.appendChild(SV.el('a', { role: 'menuitem', href: url, target: '_blank', rel: 'noopener noreferrer' }, entry.title));
        menu.appendChild(item);
      });
      var copy = SV.el('button', { type: 'button', role: 'menuitem', 'data-keep-open': true }, SV.t('shareCopyLink'));
      var note = SV.el('p', { className: 'sv-menu-note', role: 'status' });
      copy.addEventListener('click', function () {
        var done = function () { note.textContent = SV.t('shareLinkCopied'); };
        if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(location.href).then(done, function () {});
      });
      var item = SV.el('li', { role: 'none' });
      item.appendChild(copy);
      menu.appendChild(item);
      box.appendChild(menu);
      box.appendChild(note);
      return box;
    },

    downloadUrl: function (book) {
      return book.download.visible ? SV.safeUrl(book.download.url, true) : null;
    },

    // The files to download: the whole PDF, the shown pages one by one, then
    // the attachments, each a link that saves its file. Empty when hidden.
    downloads: function (book) {
      var download = book.download;
      if (!download.visible) return [];
      var list = [];
      var whole = SV.safeUrl(download.url, true);
      if (whole) list.push({ name: 'pdf', label: SV.t('downloadBook'), href: whole });
      if (download.pageCount) {
        SV.view.pages().filter(function (page) { return page >= 1 && page <= download.pageCount; }).forEach(function (page) {
          var href = SV.safeUrl('../files/downloads/pages/' + encodeURIComponent(download.pagePrefix + page + '.pdf'), true);
          if (href) list.push({ name: 'page', page: page, label: SV.t('downloadPage') + ' (' + page + ')', href: href });
        });
      }
      download.attachments.forEach(function (address) {
        var href = SV.safeUrl(address, true);
        var name = decodeURIComponent(address.split('/').pop() || '');
        if (href && name) list.push({ name: 'attachment', label: name, href: href });
      });
      return list;
    },

    downloadMenu: function (book) {
      var menu = SV.el('ul', { className: 'sv-menu', role: 'menu', 'aria-label': SV.t('btnDownload') });
      SV.share.downloads(book).forEach(function (entry) {
        var item = SV.el('li', { role: 'none' });
        item.appendChild(SV.el('a', { role: 'menuitem', href: entry.href, download: '', 'data-download': entry.name,
          target: '_blank', rel: 'noopener' }, entry.label));
        menu.appendChild(item);
      });
      return menu;
    },

    homeUrl: function (book) {
      return book.home.visible ? SV.safeUrl(book.home.url, true) : null;
    },

    logo: function (book) {
      var source = SV.safeUrl(book.logo, true);
      if (!source) return null;
      var image = SV.el('img', { src: source, alt: '', className: 'sv-logo-image' });
      var link = SV.safeUrl(book.logoLink, false);
      if (!link) return image;
      var anchor = SV.el('a', { href: link, target: '_blank', rel: 'noopener noreferrer', className: 'sv-logo' });
      anchor.appendChild(image);
      return anchor;
    }
  };
})(window.SV = window.SV || {});
