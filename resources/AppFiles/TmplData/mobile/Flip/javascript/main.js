// Starts the viewer: reads the book, builds the stage and wires the modules.
(function (SV) {
  'use strict';

  function start() {
    var app = document.getElementById('sv-app');
    if (!app || app.getAttribute('data-state') !== 'loading') return;
    SV.i18n.init();
    var book = SV.readBook();
    var loading = document.getElementById('sv-loading');
    if (loading) loading.remove();
    if (!book.total) {
      app.appendChild(SV.el('p', { className: 'sv-empty' }, SV.t('loading')));
      return;
    }

    var showMainColor = function () {
      if (book.mainColor) app.style.setProperty('--main', book.mainColor);
      else app.style.removeProperty('--main');
    };
    showMainColor();
    window.addEventListener('resize', showMainColor);
    var background = SV.safeUrl(book.background, true);
    if (background) app.style.backgroundImage = 'url("' + background.replace(/["\\\n\r]/g, encodeURIComponent) + '")';

    app.classList.add('sv-layout-' + book.layout);
    var main = SV.el('main', { className: 'sv-main', id: 'sv-main' });
    var stage = SV.el('div', { className: 'sv-stage', id: 'sv-stage' });
    main.appendChild(stage);
    app.appendChild(main);
    SV.bookStyle.apply(book, app, stage);

    // Opened with the host's kept unlock, a protected book asks nothing.
    SV.protection.recall(book.security);
    SV.loader.init(book);
    SV.pageText.init(book);
    SV.links.init(book);
    SV.view.init(book, stage);
    SV.zoom.init(stage);
    SV.panel.init(book);
    SV.contents.init(book);
    SV.search.init(book);
    SV.tabs.init(book);
    SV.sound.init(book);
    SV.narration.init(book);
    SV.autoPlay.init(book);
    SV.widgets.init(book, main);
    SV.scenes.init(book, main);
    SV.toolbar.init(book);
    SV.history.init();

    // A protected page asks for the password when it comes into view.
    SV.bus.on('locked-page', function () { SV.protection.prompt(book.security); });
    SV.bus.on('view', function (view) {
      var locked = view.pages.some(function (page) { return book.isProtected(page); });
      if (locked && !SV.protection.isUnlocked()) SV.protection.prompt(book.security);
    });

    SV.view.goTo(SV.history.startPage(), false);
    // The side-panel layout shows the thumbnails from the start where they fit beside the book.
    if (book.layout === 'sidebar' && SV.panel.has('thumbnails') && !SV.panel.isNarrow()) SV.panel.open('thumbnails');
    app.setAttribute('data-state', 'ready');
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})(window.SV = window.SV || {});
