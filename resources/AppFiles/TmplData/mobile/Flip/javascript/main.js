// Starts the viewer: reads the book, builds the stage and shows the start
// page with the modules that takes. The rest of the viewer (the toolbar, the
// panel and its sections, zoom, sound, widgets...) is fetched once that page
// is shown, so that its image has the reader's link to itself, and is set up
// as it arrives.
(function (SV) {
  'use strict';

  // The modules the start page does without, in the order they run.
  var LATER = ['icons', 'menu', 'panels', 'fold', 'search', 'contents', 'tabs', 'share', 'bookmenu', 'extraicons',
    'sound', 'narration', 'autoplay', 'widgets', 'scenes', 'print', 'zoom', 'toolbar'];
  // They lie beside this script, wherever the book's page put it.
  var folder = document.currentScript.src.replace(/[^\/]*$/, '');

  function setUpLater(book, app, main, stage) {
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
    // The side-panel layout shows the thumbnails from the start where they
    // fit beside the book, in the column kept for them meanwhile.
    if (book.layout === 'sidebar' && SV.panel.has('thumbnails') && !SV.panel.isNarrow()) SV.panel.open('thumbnails');
    main.classList.remove('sv-column-kept');
    app.setAttribute('data-state', 'ready');
  }

  // Once the first view is shown (its images in, or its password asked
  // for), the rest comes. No timer waits for it: a tab in the background
  // holds timers and frames back, and the book would stay without its toolbar.
  function fetchLater(book, app, main, stage) {
    var asked = false;
    SV.bus.on('view-ready', function () {
      if (asked) return;
      asked = true;
      // The contents take the outline, which comes meanwhile.
      var waiting = 2;
      var arrived = function () {
        if (--waiting === 0) setUpLater(book, app, main, stage);
      };
      SV.loadScripts(LATER.map(function (name) { return folder + name + '.js'; }), arrived);
      SV.loader.outline(arrived);
    });
  }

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
    // The side-panel layout's thumbnails come with the rest of the viewer:
    // their column is kept from the start, so the book does not move then.
    main.classList.toggle('sv-column-kept', book.layout === 'sidebar' && book.thumbnails);
    app.appendChild(main);
    SV.bookStyle.apply(book, app, stage);

    // Opened with the host's kept unlock, a protected book asks nothing: the
    // pages wait for the key drawn from it.
    SV.protection.recall(book.security, function () { show(book, app, main, stage); });
  }

  function show(book, app, main, stage) {
    SV.loader.init(book);
    SV.pageText.init(book);
    SV.links.init(book);
    SV.view.init(book, stage);
    SV.history.init();
    fetchLater(book, app, main, stage);

    // A protected page asks for the password when it comes into view.
    SV.bus.on('locked-page', function () { SV.protection.prompt(book.security); });
    SV.bus.on('view', function (view) {
      var locked = view.pages.some(function (page) { return book.isProtected(page); });
      if (locked && !SV.protection.isUnlocked()) SV.protection.prompt(book.security);
    });

    SV.view.goTo(SV.history.startPage(), false);
    app.setAttribute('data-state', 'started');
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})(window.SV = window.SV || {});
