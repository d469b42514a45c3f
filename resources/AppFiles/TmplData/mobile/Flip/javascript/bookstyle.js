// The book's look settings that are plain styling: reading direction, covers
// kept in the middle, the fold shadow, the picture of the area around the
// pages and its colour while the first pages load, and the toolbar's place in
// the bar's colour and size. The style sheet reads them as classes and custom
// properties of the viewer.
(function (SV) {
  'use strict';

  function cssUrl(address) {
    var url = SV.safeUrl(address, true);
    return url ? 'url("' + url.replace(/["\\\n\r]/g, encodeURIComponent) + '")' : null;
  }

  function fold(app, book, screen) {
    var shadow = book.fold[screen];
    var percent = function (pixels) { return SV.clamp(pixels / book.pageWidth * 100, 0, 50).toFixed(2) + '%'; };
    app.style.setProperty('--fold-left-' + screen, percent(shadow.left));
    app.style.setProperty('--fold-right-' + screen, percent(shadow.right));
    app.style.setProperty('--fold-left-alpha-' + screen, String(shadow.leftAlpha));
    app.style.setProperty('--fold-right-alpha-' + screen, String(shadow.rightAlpha));
  }

  // The area shows the loading colour until the first page image is in.
  function loadingColour(stage, colour) {
    stage.style.setProperty('--loading', colour);
    stage.classList.add('sv-stage-loading');
    var done = function () { stage.classList.remove('sv-stage-loading'); };
    SV.bus.on('page-built', function (built) {
      var image = built.element.querySelector('img.sv-page-image');
      if (built.locked || !image) done();
      else if (image.complete && image.naturalWidth) done();
      else image.addEventListener('load', done, { once: true });
    });
  }

  // A light toolbar colour takes dark icons and text: past this luminance
  // they stand out more than light ones.
  function isLight(hex) {
    var value = parseInt(hex.slice(1), 16);
    var channels = [(value >> 16) & 255, (value >> 8) & 255, value & 255].map(function (c) {
      c /= 255;
      return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2] > 0.19;
  }

  // The toolbar's place above the stage, held from the start: the book does
  // not move when the toolbar's controls arrive after the first page.
  function toolbarPlace(book, app) {
    var bar = SV.el('header', { className: 'sv-toolbar', id: 'sv-toolbar', role: 'toolbar', 'aria-label': book.title || SV.t('pageLabel') });
    if (book.barColor) {
      bar.style.setProperty('--bar', book.barColor);
      bar.classList.toggle('sv-bar-light', isLight(book.barColor));
    }
    bar.classList.toggle('sv-small-wide', book.smallToolbar.wide);
    bar.classList.toggle('sv-small-narrow', book.smallToolbar.small);
    app.insertBefore(bar, document.getElementById('sv-main'));
  }

  SV.bookStyle = {
    apply: function (book, app, stage) {
      toolbarPlace(book, app);
      app.classList.toggle('sv-rtl', book.rightToLeft);
      app.classList.toggle('sv-centre-wide', book.centreCovers.wide);
      app.classList.toggle('sv-centre-small', book.centreCovers.small);
      fold(app, book, 'wide');
      fold(app, book, 'small');
      var area = cssUrl(book.areaBackground);
      if (area) stage.style.backgroundImage = area;
      if (book.loadingColor) loadingColour(stage, book.loadingColor);
    }
  };
})(window.SV = window.SV || {});
