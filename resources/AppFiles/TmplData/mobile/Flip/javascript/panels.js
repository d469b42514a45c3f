// The side panel and its sections: thumbnails (loaded as they scroll into
// sight) and the outline. The search section registers itself here too.
(function (SV) {
  'use strict';

  var panel, title, body;
  var sections = {};
  var current = null;

  function show(name) {
    var section = sections[name];
    if (!section) return;
    current = name;
    title.textContent = section.title;
    SV.clear(body);
    body.appendChild(section.content());
    panel.hidden = false;
    panel.setAttribute('data-section', name);
    var here = body.querySelector('[aria-current]');
    if (here) here.scrollIntoView({ block: 'center' });
    if (section.focus) section.focus();
    SV.bus.emit('panel', { name: name });
  }

  // --- Thumbnails

  function thumbnails(book) {
    var list = SV.el('ol', { className: 'sv-thumbs' });
    var observer = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
      entries.forEach(function (entry) {
        if (!entry.isIntersecting) return;
        observer.unobserve(entry.target);
        var image = entry.target.querySelector('img');
        var url = SV.loader.thumb(parseInt(entry.target.getAttribute('data-page'), 10));
        if (url) image.src = url;
        else entry.target.classList.add('sv-thumb-locked');
      });
    }, { root: body, rootMargin: '200px' }) : null;
    var current = SV.view.pages();
    for (var page = 1; page <= book.total; page++) {
      var item = SV.el('li', { 'data-page': page });
      var button = SV.el('button', { type: 'button', className: 'sv-thumb', 'aria-label': SV.t('pageLabel') + ' ' + page });
      if (current.indexOf(page) >= 0) button.setAttribute('aria-current', 'page');
      var image = SV.el('img', { alt: '', draggable: 'false' });
      image.style.aspectRatio = book.pageWidth + ' / ' + book.pageHeight;
      button.appendChild(image);
      button.appendChild(SV.el('span', { className: 'sv-thumb-number' }, page));
      item.appendChild(button);
      list.appendChild(item);
      if (observer) observer.observe(item);
    }
    list.addEventListener('click', function (event) {
      var item = event.target.closest('li[data-page]');
      if (item) SV.bus.emit('jump', parseInt(item.getAttribute('data-page'), 10));
    });
    return list;
  }

  // --- Outline

  function outlineList(items, book) {
    var list = SV.el('ul', { className: 'sv-outline-list' });
    items.forEach(function (item) {
      if (!item || typeof item !== 'object') return;
      var page = parseInt(item.page, 10);
      var entry = SV.el('li');
      var button = SV.el('button', { type: 'button', className: 'sv-outline-entry', 'data-page': page }, String(item.caption === undefined ? '' : item.caption));
      if (page >= 1 && page <= book.total) {
        button.appendChild(SV.el('span', { className: 'sv-outline-page' }, page));
        button.addEventListener('click', function () {
          SV.bus.emit('jump', page);
          if (SV.panel.isNarrow()) SV.panel.close();
        });
      } else {
        button.disabled = true;
      }
      entry.appendChild(button);
      if (Array.isArray(item.children) && item.children.length) entry.appendChild(outlineList(item.children, book));
      list.appendChild(entry);
    });
    return list;
  }

  SV.panel = {
    init: function (book) {
      panel = SV.el('aside', { className: 'sv-panel', id: 'sv-panel', hidden: true, 'aria-labelledby': 'sv-panel-title' });
      var head = SV.el('div', { className: 'sv-panel-head' });
      title = SV.el('h2', { id: 'sv-panel-title' });
      var close = SV.el('button', { type: 'button', className: 'sv-panel-close', 'aria-label': SV.t('btnClose') }, '\u00d7');
      close.addEventListener('click', function () { SV.panel.close(); });
      head.appendChild(title);
      head.appendChild(close);
      body = SV.el('div', { className: 'sv-panel-body' });
      panel.appendChild(head);
      panel.appendChild(body);
      document.getElementById('sv-main').appendChild(panel);

      if (book.thumbnails) SV.panel.register('thumbnails', SV.t('btnThumbnails'), function () { return thumbnails(book); });
      SV.panel.register('outline', SV.t('btnOutline'), function () {
        return book.outline.length ? outlineList(book.outline, book) : SV.el('p', { className: 'sv-empty' }, SV.t('noOutline'));
      });
      SV.bus.on('view', function (view) {
        if (current !== 'thumbnails' || panel.hidden) return;
        body.querySelectorAll('[aria-current]').forEach(function (node) { node.removeAttribute('aria-current'); });
        view.pages.forEach(function (page) {
          var item = body.querySelector('li[data-page="' + page + '"] button');
          if (item) item.setAttribute('aria-current', 'page');
        });
      });
      SV.bus.on('unlocked', function () { if (current === 'thumbnails' && !panel.hidden) show('thumbnails'); });
    },

    register: function (name, caption, content, focus) {
      sections[name] = { title: caption, content: content, focus: focus };
    },

    has: function (name) {
      return !!sections[name];
    },

    toggle: function (name) {
      if (!panel.hidden && current === name) SV.panel.close();
      else show(name);
    },

    open: show,

    isOpen: function () {
      return !panel.hidden;
    },

    isNarrow: function () {
      return window.innerWidth < 700;
    },

    close: function () {
      panel.hidden = true;
      SV.clear(body);
      current = null;
      SV.bus.emit('panel', { name: null });
    }
  };
})(window.SV = window.SV || {});
