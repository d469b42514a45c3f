// The toolbar, the page-number field and the keyboard.
(function (SV) {
  'use strict';

  var bar, field, totalLabel, menuHolder;

  function button(name, label, symbol, action) {
    var node = SV.el('button', { type: 'button', className: 'sv-btn sv-btn-' + name, 'data-action': name, title: label, 'aria-label': label });
    node.appendChild(SV.el('span', { className: 'sv-icon', 'aria-hidden': 'true' }, symbol));
    node.addEventListener('click', action);
    return node;
  }

  function closeMenu() {
    if (menuHolder) menuHolder.remove();
    menuHolder = null;
  }

  function toggleMenu(anchor, makeMenu) {
    if (menuHolder) {
      closeMenu();
      return;
    }
    menuHolder = SV.el('div', { className: 'sv-popup' });
    menuHolder.appendChild(makeMenu());
    anchor.parentNode.appendChild(menuHolder);
  }

  function fullScreen() {
    var doc = document;
    if (doc.fullscreenElement) doc.exitFullscreen();
    else if (doc.documentElement.requestFullscreen) doc.documentElement.requestFullscreen().catch(function () {});
  }

  function typing(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  }

  function keyboard() {
    document.addEventListener('keydown', function (event) {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      if (SV.protection.isPrompting()) return;
      if (event.key === 'Escape') {
        if (menuHolder) closeMenu();
        else if (SV.zoom.isActive()) SV.zoom.reset();
        else if (SV.panel.isOpen()) SV.panel.close();
        return;
      }
      if (typing(event.target)) return;
      var actions = {
        ArrowRight: SV.view.next, PageDown: SV.view.next, ArrowLeft: SV.view.prev, PageUp: SV.view.prev,
        Home: SV.view.first, End: SV.view.last, '+': SV.zoom.zoomIn, '-': SV.zoom.zoomOut
      };
      if (!actions[event.key]) return;
      event.preventDefault();
      actions[event.key]();
    });
  }

  SV.toolbar = {
    init: function (book) {
      bar = SV.el('header', { className: 'sv-toolbar', role: 'toolbar', 'aria-label': book.title || SV.t('pageLabel') });
      if (book.barColor) bar.style.setProperty('--bar', book.barColor);
      var start = SV.el('div', { className: 'sv-group sv-group-start' });
      var middle = SV.el('div', { className: 'sv-group sv-group-pages' });
      var end = SV.el('div', { className: 'sv-group sv-group-end' });

      var logo = SV.share.logo(book);
      if (logo) start.appendChild(logo);
      var home = SV.share.homeUrl(book);
      if (home) {
        var homeLink = SV.el('a', { className: 'sv-btn sv-btn-home', href: home, title: SV.t('btnHome'), 'aria-label': SV.t('btnHome') });
        homeLink.appendChild(SV.el('span', { className: 'sv-icon', 'aria-hidden': 'true' }, '\u2302'));
        start.appendChild(homeLink);
      }
      start.appendChild(SV.el('h1', { className: 'sv-title' }, book.title));

      middle.appendChild(button('first', SV.t('btnFirstPage'), '\u21e4', SV.view.first));
      middle.appendChild(button('prev', SV.t('btnPrevPage'), '\u25c0', SV.view.prev));
      var pageForm = SV.el('form', { className: 'sv-page-form' });
      field = SV.el('input', { type: 'text', inputmode: 'numeric', className: 'sv-page-field', 'aria-label': SV.t('btnGoToPage'), size: String(String(book.total).length + 2) });
      totalLabel = SV.el('span', { className: 'sv-page-total' }, '/ ' + book.total);
      pageForm.appendChild(field);
      pageForm.appendChild(totalLabel);
      pageForm.addEventListener('submit', function (event) {
        event.preventDefault();
        var page = parseInt(field.value, 10);
        if (page >= 1 && page <= book.total) SV.bus.emit('jump', page);
        else field.value = String(SV.view.page());
        field.blur();
      });
      middle.appendChild(pageForm);
      middle.appendChild(button('next', SV.t('btnNextPage'), '\u25b6', SV.view.next));
      middle.appendChild(button('last', SV.t('btnLastPage'), '\u21e5', SV.view.last));

      if (book.zoom) {
        end.appendChild(button('zoom-in', SV.t('btnZoomIn'), '+', SV.zoom.zoomIn));
        end.appendChild(button('zoom-out', SV.t('btnZoomOut'), '\u2212', SV.zoom.zoomOut));
      }
      ['thumbnails', 'outline', 'search'].forEach(function (name) {
        if (!SV.panel.has(name)) return;
        var caption = { thumbnails: 'btnThumbnails', outline: 'btnOutline', search: 'btnSearch' }[name];
        var symbol = { thumbnails: '\u25a6', outline: '\u2630', search: '\u2315' }[name];
        end.appendChild(button(name, SV.t(caption), symbol, function () { SV.panel.toggle(name); }));
      });
      if (book.share.visible) {
        var shareButton = button('share', SV.t('btnShare'), '\u21aa', function () {
          toggleMenu(shareButton, function () { return SV.share.menu(book); });
        });
        var shareHolder = SV.el('div', { className: 'sv-menu-holder' });
        shareHolder.appendChild(shareButton);
        end.appendChild(shareHolder);
      }
      var download = SV.share.downloadUrl(book);
      if (download) {
        var downloadLink = SV.el('a', { className: 'sv-btn sv-btn-download', href: download, download: '', target: '_blank', rel: 'noopener', title: SV.t('btnDownload'), 'aria-label': SV.t('btnDownload') });
        downloadLink.appendChild(SV.el('span', { className: 'sv-icon', 'aria-hidden': 'true' }, '\u2913'));
        end.appendChild(downloadLink);
      }
      if (SV.sound.hasSound(book)) {
        var soundButton = button('sound', SV.t('btnSoundOff'), '\u266a', function () {
          var on = SV.sound.toggle();
          soundButton.setAttribute('aria-label', SV.t(on ? 'btnSoundOff' : 'btnSoundOn'));
          soundButton.title = SV.t(on ? 'btnSoundOff' : 'btnSoundOn');
          soundButton.classList.toggle('sv-off', !on);
        });
        end.appendChild(soundButton);
      }
      if (document.fullscreenEnabled) end.appendChild(button('fullscreen', SV.t('btnFullScreen'), '\u2922', fullScreen));

      bar.appendChild(start);
      bar.appendChild(middle);
      bar.appendChild(end);
      document.getElementById('sv-app').insertBefore(bar, document.getElementById('sv-main'));

      SV.bus.on('view', function (view) {
        if (document.activeElement !== field) field.value = view.pages.join('-');
        bar.querySelector('.sv-btn-prev').disabled = view.pages[0] <= 1;
        bar.querySelector('.sv-btn-first').disabled = view.pages[0] <= 1;
        bar.querySelector('.sv-btn-next').disabled = view.pages[view.pages.length - 1] >= view.total;
        bar.querySelector('.sv-btn-last').disabled = view.pages[view.pages.length - 1] >= view.total;
      });
      SV.bus.on('zoom', function (zoom) {
        bar.classList.toggle('sv-zoom-on', zoom.active);
      });
      document.addEventListener('fullscreenchange', function () {
        var full = bar.querySelector('.sv-btn-fullscreen');
        if (full) full.setAttribute('aria-label', SV.t(document.fullscreenElement ? 'btnExitFullScreen' : 'btnFullScreen'));
      });
      document.addEventListener('click', function (event) {
        if (menuHolder && !event.target.closest('.sv-menu-holder')) closeMenu();
      });
      keyboard();
    }
  };
})(window.SV = window.SV || {});
