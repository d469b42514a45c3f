// Printing the pages in view: their large images go into a sheet only the
// printer sees, and the browser's print dialog does the rest once they have
// loaded. Pages still locked are left out.
(function (SV) {
  'use strict';

  var sheet = null;

  function clear() {
    if (sheet) sheet.remove();
    sheet = null;
  }

  function whenLoaded(images, done) {
    var waiting = images.length;
    if (!waiting) done();
    images.forEach(function (image) {
      var settle = function () {
        if (--waiting === 0) done();
      };
      if (image.complete) settle();
      else {
        image.addEventListener('load', settle, { once: true });
        image.addEventListener('error', settle, { once: true });
      }
    });
  }

  SV.print = {
    run: function () {
      clear();
      var printing = sheet = SV.el('div', { className: 'sv-print-sheet', 'aria-hidden': 'true' });
      document.body.appendChild(sheet);
      var pages = SV.view.pages();
      var addresses = [];
      var waiting = pages.length;
      // A protected page's address may come later, once it is deciphered.
      pages.forEach(function (page, index) {
        SV.loader.large(page, function (url) {
          addresses[index] = url;
          if (--waiting > 0 || sheet !== printing) return;
          var images = [];
          pages.forEach(function (shown, at) {
            if (!addresses[at]) return;
            var image = SV.el('img', { className: 'sv-print-page', alt: '', 'data-page': shown, src: addresses[at] });
            images.push(image);
            sheet.appendChild(image);
          });
          whenLoaded(images, function () {
            if (sheet !== printing) return;
            window.addEventListener('afterprint', clear, { once: true });
            window.print();
          });
        });
      });
    }
  };
})(window.SV = window.SV || {});
