// The zoomed view: the large page images of the current view, panned by
// dragging or scrolling. Double-click or pinch zooms, Escape leaves. A drag
// past the edge of the zoomed page turns to the next or previous view.
(function (SV) {
  'use strict';

  var LEVELS = [1.6, 2.4, 3.2];
  var level = -1;            // index into LEVELS, -1 when not zoomed
  var overlay = null;
  var sheet = null;
  var stage = null;

  function fill() {
    if (!sheet) return;
    SV.clear(sheet);
    var size = SV.view.pageSize();
    var scale = LEVELS[level];
    var pages = SV.view.pages();
    sheet.style.width = Math.round(size.w * scale * pages.length) + 'px';
    sheet.style.height = Math.round(size.h * scale) + 'px';
    pages.forEach(function (page) {
      var image = SV.el('img', { className: 'sv-zoom-page', alt: SV.t('pageLabel') + ' ' + page, 'data-page': page, draggable: 'false' });
      image.style.width = Math.round(size.w * scale) + 'px';
      image.style.height = Math.round(size.h * scale) + 'px';
      sheet.appendChild(image);
      SV.loader.large(page, function (url) {
        if (url) image.src = url;
      });
    });
  }

  function centre() {
    overlay.scrollLeft = (overlay.scrollWidth - overlay.clientWidth) / 2;
    overlay.scrollTop = (overlay.scrollHeight - overlay.clientHeight) / 2;
  }

  function open(atLevel) {
    level = SV.clamp(atLevel, 0, LEVELS.length - 1);
    if (!overlay) {
      overlay = SV.el('div', { className: 'sv-zoom', tabindex: '-1', role: 'region', 'aria-label': SV.t('btnZoomIn') });
      sheet = SV.el('div', { className: 'sv-zoom-sheet' });
      overlay.appendChild(sheet);
      overlay.addEventListener('dblclick', function () { SV.zoom.reset(); });
      panSetup(overlay);
      stage.appendChild(overlay);
      stage.classList.add('sv-zoomed');
    }
    var ratio = { x: 0.5, y: 0.5 };
    if (overlay.scrollWidth > overlay.clientWidth) {
      ratio.x = (overlay.scrollLeft + overlay.clientWidth / 2) / overlay.scrollWidth;
      ratio.y = (overlay.scrollTop + overlay.clientHeight / 2) / overlay.scrollHeight;
    }
    fill();
    if (ratio.x === 0.5 && ratio.y === 0.5) centre();
    else {
      overlay.scrollLeft = ratio.x * overlay.scrollWidth - overlay.clientWidth / 2;
      overlay.scrollTop = ratio.y * overlay.scrollHeight - overlay.clientHeight / 2;
    }
    overlay.focus({ preventScroll: true });
    SV.bus.emit('zoom', { active: true, level: level });
  }

  function panSetup(area) {
    var drag = null;
    area.addEventListener('pointerdown', function (event) {
      if (event.pointerType === 'touch') return;   // touch scrolls natively
      drag = { x: event.clientX, y: event.clientY, left: area.scrollLeft, top: area.scrollTop, id: event.pointerId };
      area.setPointerCapture(event.pointerId);
      area.classList.add('sv-panning');
    });
    area.addEventListener('pointermove', function (event) {
      if (!drag || event.pointerId !== drag.id) return;
      area.scrollLeft = drag.left - (event.clientX - drag.x);
      area.scrollTop = drag.top - (event.clientY - drag.y);
    });
    function end(event) {
      if (!drag || event.pointerId !== drag.id) return;
      var dx = event.clientX - drag.x;
      var beyond = drag.left - dx;
      drag = null;
      area.classList.remove('sv-panning');
      var max = area.scrollWidth - area.clientWidth;
      if (beyond > max + 80) SV.view.next();
      else if (beyond < -80) SV.view.prev();
    }
    area.addEventListener('pointerup', end);
    area.addEventListener('pointercancel', end);
  }

  function pinchSetup(target) {
    var start = 0;
    function distance(touches) {
      return Math.hypot(touches[0].clientX - touches[1].clientX, touches[0].clientY - touches[1].clientY);
    }
    target.addEventListener('touchstart', function (event) {
      if (event.touches.length === 2) start = distance(event.touches);
    }, { passive: true });
    target.addEventListener('touchmove', function (event) {
      if (event.touches.length !== 2 || !start) return;
      var ratio = distance(event.touches) / start;
      if (ratio > 1.25) {
        start = 0;
        SV.zoom.zoomIn();
      } else if (ratio < 0.8) {
        start = 0;
        SV.zoom.zoomOut();
      }
    }, { passive: true });
  }

  SV.zoom = {
    init: function (container) {
      stage = container;
      var bookEl = SV.view.bookElement();
      bookEl.addEventListener('dblclick', function (event) {
        if (event.target.closest('a, button')) return;
        SV.zoom.zoomIn();
      });
      pinchSetup(stage);
      stage.addEventListener('wheel', function (event) {
        if (!event.ctrlKey) return;
        event.preventDefault();
        if (event.deltaY < 0) SV.zoom.zoomIn();
        else SV.zoom.zoomOut();
      }, { passive: false });
      SV.bus.on('view', function () {
        if (overlay) {
          fill();
          centre();
        }
      });
      SV.bus.on('unlocked', function () { if (overlay) fill(); });
    },

    isActive: function () {
      return level >= 0;
    },

    zoomIn: function () {
      open(level + 1);
    },

    zoomOut: function () {
      if (level <= 0) SV.zoom.reset();
      else open(level - 1);
    },

    reset: function () {
      if (!overlay) return;
      overlay.remove();
      overlay = null;
      sheet = null;
      level = -1;
      stage.classList.remove('sv-zoomed');
      SV.bus.emit('zoom', { active: false, level: -1 });
    }
  };
})(window.SV = window.SV || {});
