// Bookmark tabs standing out of the book's outer edge; a tab jumps to its page.
(function (SV) {
  'use strict';

  function color(value) {
    var text = String(value || '').trim().replace(/^0x/i, '#');
    return /^#[0-9a-fA-F]{6}$/.test(text) ? text : '#c0392b';
  }

  SV.tabs = {
    init: function (book) {
      var tabs = book.tabs.filter(function (tab) {
        var page = parseInt(tab && tab.pageIndex, 10);
        return page >= 1 && page <= book.total;
      });
      if (!tabs.length) return;
      var rail = SV.el('nav', { className: 'sv-tabs', 'aria-label': SV.t('btnBookmarks') });
      tabs.forEach(function (tab) {
        var page = parseInt(tab.pageIndex, 10);
        var button = SV.el('button', { type: 'button', className: 'sv-tab', 'data-page': page }, String(tab.caption === undefined ? '' : tab.caption));
        button.style.setProperty('--tab-color', color(tab.color));
        button.addEventListener('click', function () { SV.jumpTo(page); });
        rail.appendChild(button);
      });
      SV.view.bookElement().appendChild(rail);
      SV.bus.on('view', function (view) {
        rail.querySelectorAll('.sv-tab').forEach(function (button) {
          var page = parseInt(button.getAttribute('data-page'), 10);
          button.classList.toggle('sv-tab-open', view.pages.indexOf(page) >= 0);
        });
      });
    }
  };
})(window.SV = window.SV || {});
