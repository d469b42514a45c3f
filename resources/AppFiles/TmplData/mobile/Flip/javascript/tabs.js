// Bookmark tabs standing out of the book's outer edge; a tab jumps to its page.
(function (SV) {
  'use strict';

  // The tab's colour with the tabs' opacity.
  function color(value, alpha) {
    var text = String(value || '').trim().replace(/^(0x|#)/i, '');
    if (!/^[0-9a-fA-F]{6}$/.test(text)) text = 'c0392b';
    var channel = function (at) { return parseInt(text.substr(at, 2), 16); };
    return 'rgba(' + channel(0) + ', ' + channel(2) + ', ' + channel(4) + ', ' + alpha + ')';
  }

  SV.tabs = {
    init: function (book) {
      var tabs = book.tabs.filter(function (tab) {
        var page = parseInt(tab && tab.pageIndex, 10);
        return page >= 1 && page <= book.total;
      });
      if (!tabs.length) return;
      var look = book.tabsLook || { alpha: 1, top: false };
      var rail = SV.el('nav', { className: 'sv-tabs' + (look.top ? ' sv-tabs-top' : ''), 'aria-label': SV.t('btnBookmarks') });
      tabs.forEach(function (tab) {
        var page = parseInt(tab.pageIndex, 10);
        var button = SV.el('button', { type: 'button', className: 'sv-tab', 'data-page': page }, String(tab.caption === undefined ? '' : tab.caption));
        button.style.setProperty('--tab-color', color(tab.color, look.alpha));
        button.addEventListener('click', function () { SV.jumpTo(page); });
        rail.appendChild(button);
      });
      SV.view.bookElement().appendChild(rail);
      var mark = function (pages) {
        rail.querySelectorAll('.sv-tab').forEach(function (button) {
          var page = parseInt(button.getAttribute('data-page'), 10);
          button.classList.toggle('sv-tab-open', pages.indexOf(page) >= 0);
        });
      };
      SV.bus.on('view', function (view) { mark(view.pages); });
      // The view shown before the tabs came.
      mark(SV.view.pages());
    }
  };
})(window.SV = window.SV || {});
