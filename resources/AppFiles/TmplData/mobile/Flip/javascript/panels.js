// The side panel and its sections (thumbnails here; the contents and search
// register themselves). The panel comes right after the toolbar, so Tab
// reaches it before the pages; focus goes into it when it opens and back to
// the control that opened it when it closes. On narrow screens it lies over
// the book and gives way once a page is chosen.
(function (SV) {
  'use strict';

  var panel, title, body;
  var sections = {};
  var current = null;
  var opener = null;         // gives the element that takes the focus back


  function show(name, returnFocusTo) {
    var section = sections[name];
    if (!section) return;
    current = name;
    opener = returnFocusTo || null;
    title.textContent = section.title;
    SV.clear(body);
    body.appendChild(section.content());
    panel.hidden = false;
    panel.setAttribute('data-section', name);
    var here = body.querySelector('[aria-current]');
    if (here) here.scrollIntoView({ block: 'center' });
    if (section.focus) section.focus();
    else (body.querySelector('[tabindex="0"]') || body.querySelector('button, input, a[href]') || panel.querySelector('.sv-panel-close')).focus();
    SV.bus.emit('panel', { name: name });
  }

  // --- Thumbnails: one Tab stop; the arrow keys move through the pages.

  function columns(list) {
    var items = list.children;
    var top = items.length ? items[0].offsetTop : 0;
    var count = 0;
    while (count < items.length && items[count].offsetTop === top) count++;
    return Math.max(1, count);
  }

  function moveThumbFocus(list, event) {
    var buttons = list.querySelectorAll('.sv-thumb');
    var at = Array.prototype.indexOf.call(buttons, document.activeElement);
    if (at < 0) return;
    var across = columns(list);
    var target = { ArrowRight: at + 1, ArrowLeft: at - 1, ArrowDown: at + across, ArrowUp: at - across,
      Home: 0, End: buttons.length - 1 }[event.key];
    if (target === undefined) return;
    event.preventDefault();
    target = SV.clamp(target, 0, buttons.length - 1);
    buttons[at].setAttribute('tabindex', '-1');
    buttons[target].setAttribute('tabindex', '0');
    buttons[target].focus();
  }

  function thumbnails(book) {
    var list = SV.el('ol', { className: 'sv-thumbs' });
    var observer = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
      entries.forEach(function (entry) {
        if (!entry.isIntersecting) return;
        observer.unobserve(entry.target);
        var image = entry.target.querySelector('img');
        var url = SV.loader.thumb(parseInt(entry.target.getAttribute('data-page'), 10), image.getBoundingClientRect().width);
        if (url) image.src = url;
        else entry.target.classList.add('sv-thumb-locked');
      });
    }, { root: body, rootMargin: '200px' }) : null;
    var shown = SV.view.pages();
    for (var page = 1; page <= book.total; page++) {
      var item = SV.el('li', { 'data-page': page });
      var here = shown.indexOf(page) >= 0;
      var button = SV.el('button', { type: 'button', className: 'sv-thumb', 'aria-label': SV.t('pageLabel') + ' ' + page,
        tabindex: here && page === shown[0] ? '0' : '-1' });
      if (here) button.setAttribute('aria-current', 'page');
      var image = SV.el('img', { alt: '', draggable: 'false' });
      // Each thumbnail in its page's own shape, before and after it loads.
      var shape = book.shapeOf(page);
      image.style.aspectRatio = 'auto ' + shape.width + ' / ' + shape.height;
      button.appendChild(image);
      button.appendChild(SV.el('span', { className: 'sv-thumb-number', 'aria-hidden': 'true' }, page));
      item.appendChild(button);
      list.appendChild(item);
      if (observer) observer.observe(item);
    }
    if (!list.querySelector('[tabindex="0"]') && list.firstChild) list.firstChild.firstChild.setAttribute('tabindex', '0');
    list.addEventListener('click', function (event) {
      var item = event.target.closest('li[data-page]');
      if (item) SV.panel.choose(parseInt(item.getAttribute('data-page'), 10));
    });
    list.addEventListener('keydown', function (event) { moveThumbFocus(list, event); });
    return list;
  }

  function markThumbnails(view) {
    body.querySelectorAll('.sv-thumb[aria-current]').forEach(function (node) { node.removeAttribute('aria-current'); });
    view.pages.forEach(function (page) {
      var item = body.querySelector('li[data-page="' + page + '"] button');
      if (item) item.setAttribute('aria-current', 'page');
    });
  }

  SV.panel = {
    init: function (book) {
      panel = SV.el('aside', { className: 'sv-panel', id: 'sv-panel', hidden: true, 'aria-labelledby': 'sv-panel-title' });
      var head = SV.el('div', { className: 'sv-panel-head' });
      title = SV.el('h2', { id: 'sv-panel-title' });
      var close = SV.el('button', { type: 'button', className: 'sv-panel-close', title: SV.t('btnClose'), 'aria-label': SV.t('btnClose') });
      close.appendChild(SV.icon('close'));
      close.addEventListener('click', function () { SV.panel.close(); });
      head.appendChild(title);
      head.appendChild(close);
      body = SV.el('div', { className: 'sv-panel-body' });
      panel.appendChild(head);
      panel.appendChild(body);
      // Before the stage: Tab goes from the toolbar into the panel, then to the pages.
      var main = document.getElementById('sv-main');
      main.insertBefore(panel, main.firstChild);

      if (book.thumbnails) SV.panel.register('thumbnails', SV.t('btnThumbnails'), function () { return thumbnails(book); });
      SV.bus.on('view', function (view) {
        if (current === 'thumbnails' && !panel.hidden) markThumbnails(view);
      });
      SV.bus.on('unlocked', function () { if (current === 'thumbnails' && !panel.hidden) show('thumbnails', opener); });
    },

    // `content` makes the section's element each time it opens; `focus`, when
    // given, puts the focus in it (else its first control takes it).
    register: function (name, caption, content, focus) {
      sections[name] = { title: caption, content: content, focus: focus };
    },

    has: function (name) {
      return !!sections[name];
    },

    // `returnFocusTo` is the element, or a function giving it, that takes the
    // focus when the panel closes.
    toggle: function (name, returnFocusTo) {
      if (!panel.hidden && current === name) SV.panel.close();
      else show(name, returnFocusTo);
    },

    open: show,

    isOpen: function () {
      return !panel.hidden;
    },

    current: function () {
      return panel.hidden ? null : current;
    },

    element: function () {
      return panel;
    },

    isNarrow: function () {
      return SV.isNarrowScreen();
    },

    // True while the panel lies over the book rather than beside it.
    coversBook: function () {
      return !panel.hidden && getComputedStyle(panel).position === 'absolute';
    },

    // Opens a page chosen in a section; a panel over the book gives way.
    choose: function (page) {
      SV.jumpTo(page);
      if (SV.panel.coversBook()) SV.panel.close();
    },

    close: function () {
      if (panel.hidden) return;
      var hadFocus = panel.contains(document.activeElement) || document.activeElement === document.body;
      panel.hidden = true;
      SV.clear(body);
      current = null;
      var target = typeof opener === 'function' ? opener() : opener;
      opener = null;
      if (hadFocus && target && target.isConnected) target.focus();
      SV.bus.emit('panel', { name: null });
    }
  };
})(window.SV = window.SV || {});
