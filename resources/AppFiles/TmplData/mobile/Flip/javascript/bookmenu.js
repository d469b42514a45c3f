// The book's own menu (bookConfig.flashMenu): entries that share the book,
// copy its address or the HTML that embeds it, go to a page or open a web
// address. Captions are shown as text; addresses pass the page links' check.
(function (SV) {
  'use strict';

  var TYPES = ['share', 'copyBookUrl', 'copyEmbedHtml', 'goToPage', 'url'];

  function text(node) {
    return node ? node.textContent : '';
  }

  // Entries of the book-menu XML: menus > menu > (title, action > one element).
  function entries(xmlText) {
    var doc = SV.parseXmlList(xmlText, 'menus');
    if (!doc) return [];
    return Array.prototype.filter.call(doc.documentElement.childNodes, function (node) {
      return node.nodeType === 1 && node.nodeName === 'menu';
    }).map(function (menu) {
      var entry = { caption: '', type: 'share', content: '' };
      Array.prototype.forEach.call(menu.childNodes, function (node) {
        if (node.nodeName === 'title') entry.caption = text(node);
        if (node.nodeName !== 'action') return;
        var kind = Array.prototype.filter.call(node.childNodes, function (child) { return child.nodeType === 1; })[0];
        if (!kind) return;
        entry.type = TYPES.indexOf(kind.nodeName) >= 0 ? kind.nodeName : 'share';
        entry.content = entry.type === 'goToPage' || entry.type === 'url' ? text(kind).trim() : '';
      });
      return entry;
    });
  }

  function copy(textToCopy, note, message) {
    var done = function () { note.textContent = message; };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(textToCopy).then(done, function () {});
  }

  function attribute(value) {
    return String(value).replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  function embedHtml(book) {
    return '<iframe src="' + attribute(location.href) + '" width="800" height="600" title="' + attribute(book.title || document.title)
      + '" allowfullscreen></iframe>';
  }

  // The element of one entry, or null when its action cannot run here.
  function item(entry, book, note, anchor) {
    var caption = entry.caption || '';
    var attributes = { type: 'button', role: 'menuitem', 'data-action': entry.type };
    var control;
    if (entry.type === 'url') {
      var url = SV.safeUrl(entry.content, false);
      if (!url) return null;
      control = SV.el('a', { role: 'menuitem', href: url, target: '_blank', rel: 'noopener noreferrer', 'data-action': 'url' }, caption);
    } else if (entry.type === 'goToPage') {
      var page = parseInt(entry.content, 10);
      if (!(page >= 1 && page <= book.total)) return null;
      control = SV.el('button', attributes, caption);
      control.addEventListener('click', function () { SV.view.goTo(page, true); });
    } else if (entry.type === 'share') {
      if (!book.share.visible) return null;
      control = SV.el('button', attributes, caption);
      // Opens the share menu in this one's place, once this one has closed.
      control.addEventListener('click', function () {
        setTimeout(function () { SV.menu.open(anchor(), SV.share.menu(book)); }, 0);
      });
    } else {
      attributes['data-keep-open'] = true;
      control = SV.el('button', attributes, caption);
      control.addEventListener('click', function () {
        if (entry.type === 'copyBookUrl') copy(location.href, note, SV.t('shareLinkCopied'));
        else copy(embedHtml(book), note, SV.t('embedCopied'));
      });
    }
    var holder = SV.el('li', { role: 'none' });
    holder.appendChild(control);
    return holder;
  }

  SV.bookMenu = {
    entries: entries,

    // Whether the book has a menu with anything to show.
    has: function (book) {
      return entries(book.menu).length > 0;
    },

    // The menu under the button `anchor()` returns.
    menu: function (book, anchor) {
      var box = SV.el('div', { className: 'sv-book-menu' });
      var list = SV.el('ul', { className: 'sv-menu', role: 'menu', 'aria-label': SV.t('btnBookMenu') });
      var note = SV.el('p', { className: 'sv-menu-note', role: 'status' });
      entries(book.menu).forEach(function (entry) {
        var element = item(entry, book, note, anchor);
        if (element) list.appendChild(element);
      });
      box.appendChild(list);
      box.appendChild(note);
      return box;
    }
  };
})(window.SV = window.SV || {});
