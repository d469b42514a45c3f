// The book's extra toolbar buttons (bookConfig.otherIconsConfig): each a
// picture with a caption that goes to a page or opens a web address. A
// button that would call a script is left out: the viewer runs no script
// from the book's settings. Addresses pass the page links' check.
(function (SV) {
  'use strict';

  // Entries of the list: iconsList > item (caption, file, type, content, target).
  function entries(xmlText) {
    var doc = SV.parseXmlList(xmlText, 'iconsList');
    if (!doc) return [];
    return Array.prototype.filter.call(doc.documentElement.childNodes, function (node) {
      return node.nodeType === 1 && node.nodeName === 'item';
    }).map(function (item) {
      return {
        caption: item.getAttribute('caption') || '',
        file: item.getAttribute('file') || '',
        type: parseInt(item.getAttribute('type'), 10) || 0,
        content: item.getAttribute('content') || '',
        target: item.getAttribute('target') || ''
      };
    });
  }

  SV.extraIcons = {
    entries: entries,

    // The book's own pictures for the toolbar's drawn icons
    // (bookConfig.toolbarIcons, their names, in bookConfig.toolbarIconsPath as
    // "<name>.png"): name -> address.
    replacedPictures: function (names, folder) {
      var pictures = Object.create(null);
      if (typeof names !== 'string' || typeof folder !== 'string') return pictures;
      names.split(';').forEach(function (name) {
        if (!/^[a-z]+(-[a-z]+)*$/.test(name)) return;
        var url = SV.safeUrl(folder + name + '.png', true);
        if (url) pictures[name] = url;
      });
      return pictures;
    },

    // Toolbar actions for the book's extra icons, in list order.
    actions: function (book) {
      var actions = [];
      entries(book.extraIcons).forEach(function (entry, index) {
        var picture = SV.safeUrl(entry.file, true);
        if (!picture) return;
        var action = { name: 'extra-' + (index + 1), label: entry.caption || SV.t('btnExtraIcon'), picture: picture };
        if (entry.type === 0) {
          var page = parseInt(entry.content, 10);
          if (!(page >= 1 && page <= book.total)) return;
          action.run = function () { SV.view.goTo(page, true); };
        } else if (entry.type === 1) {
          var url = SV.safeUrl(entry.content, false);
          if (!url) return;
          action.href = url;
          action.linkAttributes = /^self$/i.test(entry.target) ? {} : { target: '_blank', rel: 'noopener noreferrer' };
        } else {
          return;
        }
        actions.push(action);
      });
      return actions;
    }
  };
})(window.SV = window.SV || {});
