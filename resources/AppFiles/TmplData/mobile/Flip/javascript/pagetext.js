// Each shown page carries its text, hidden from sight but read by screen
// readers, and a polite announcement tells which pages are open.
(function (SV) {
  'use strict';

  SV.pageText = {
    init: function (book) {
      var announcer = SV.el('div', { className: 'sv-visually-hidden', 'aria-live': 'polite', id: 'sv-announce' });
      document.getElementById('sv-app').appendChild(announcer);
      function addText(element, page) {
        var text = book.texts[page - 1];
        if (!text || element.classList.contains('sv-locked') || element.querySelector('.sv-page-text')) return;
        // Composed, so that accents kept apart by the PDF are read as letters.
        element.appendChild(SV.el('div', { className: 'sv-visually-hidden sv-page-text' }, text.normalize('NFC')));
      }
      SV.bus.on('page-built', function (built) { addText(built.element, built.page); });
      // The texts load with search: the shown pages get theirs when they arrive.
      SV.bus.on('texts', function () {
        SV.view.bookElement().querySelectorAll('.sv-page[data-page]').forEach(function (element) {
          addText(element, parseInt(element.getAttribute('data-page'), 10));
        });
      });
      SV.bus.on('view', function (view) {
        announcer.textContent = SV.t('pageLabel') + ' ' + view.pages.join('-') + ' / ' + view.total;
      });
    }
  };
})(window.SV = window.SV || {});
