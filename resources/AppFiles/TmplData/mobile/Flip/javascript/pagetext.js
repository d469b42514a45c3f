// Each shown page carries its text, hidden from sight but read by screen
// readers, and a polite announcement tells which pages are open.
(function (SV) {
  'use strict';

  SV.pageText = {
    init: function (book) {
      var announcer = SV.el('div', { className: 'sv-visually-hidden', 'aria-live': 'polite', id: 'sv-announce' });
      document.getElementById('sv-app').appendChild(announcer);
      SV.bus.on('page-built', function (built) {
        var text = book.texts[built.page - 1];
        if (built.locked || !text) return;
        // Composed, so that accents kept apart by the PDF are read as letters.
        built.element.appendChild(SV.el('div', { className: 'sv-visually-hidden sv-page-text' }, text.normalize('NFC')));
      });
      SV.bus.on('view', function (view) {
        announcer.textContent = SV.t('pageLabel') + ' ' + view.pages.join('-') + ' / ' + view.total;
      });
    }
  };
})(window.SV = window.SV || {});
