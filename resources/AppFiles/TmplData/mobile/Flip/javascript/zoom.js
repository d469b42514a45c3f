// The zoomed view: the book itself grows, continuously from fitting the stage
// (scale 1) up to MAX, so its links and search marks grow with it. While
// zoomed the book sits in a scrolling area panned by dragging, the wheel, the
// arrow keys and touch. Ctrl+wheel, pinching, the +/- keys and buttons zoom
// around the pointer or the middle; Escape or "fit page" gives the fitted book
// back, "fit width" fills the stage's width.
(function (SV) {
  'use strict';

  var MAX = 6;
  var STEP = 1.25;
  var PAD = 16;              // room around the zoomed book
  var WHEEL_RATE = 0.0025;   // scale change per pixel of Ctrl+wheel
  var PAN_SHARE = 0.15;      // share of the view one arrow key pans

  var stage, bookEl, bar, level;
  var scroller = null;       // the scrolling area, only while zoomed
  var sheet, holder;
  var scale = 1;
  var offset = { x: 0, y: 0 };   // where the scaled book starts on the sheet
  var returnFocus = null;

  function zoomed() {
    return scroller !== null;
  }

  function typing(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  }

  // Sizes the sheet for the scale; the book is centred where it is smaller than the view.
  function arrange() {
    var w = bookEl.offsetWidth;
    var h = bookEl.offsetHeight;
    var sheetW = Math.max(scroller.clientWidth, Math.ceil(w * scale + 2 * PAD));
    var sheetH = Math.max(scroller.clientHeight, Math.ceil(h * scale + 2 * PAD));
    offset = { x: (sheetW - w * scale) / 2, y: (sheetH - h * scale) / 2 };
    sheet.style.width = sheetW + 'px';
    sheet.style.height = sheetH + 'px';
    holder.style.width = w + 'px';
    holder.style.height = h + 'px';
    holder.style.transform = 'translate(' + offset.x + 'px, ' + offset.y + 'px) scale(' + scale + ')';
  }

  // Moves the book into a scrolling area, at scale 1 where it stood.
  function enter() {
    var focused = bookEl.contains(document.activeElement) ? document.activeElement : null;
    returnFocus = document.activeElement;
    scroller = SV.el('div', { className: 'sv-zoom', tabindex: '0', role: 'region', 'aria-label': SV.t('zoomedPage') });
    sheet = SV.el('div', { className: 'sv-zoom-sheet' });
    holder = SV.el('div', { className: 'sv-zoom-holder' });
    stage.insertBefore(scroller, bookEl);
    holder.appendChild(bookEl);
    sheet.appendChild(holder);
    scroller.appendChild(sheet);
    if (focused) focused.focus({ preventScroll: true });
    scroller.addEventListener('dblclick', function (event) {
      if (!event.target.closest('a, button')) SV.zoom.reset();
    });
    dragToPan(scroller);
    stage.classList.add('sv-zoomed');
    bar.hidden = false;
    scale = 1;
    arrange();
  }

  // A page zoomed past what its screen copy holds shows the page image.
  function sharpen(element, page) {
    var image = element.querySelector('.sv-page-image');
    if (!image || element.classList.contains('sv-locked')) return;
    SV.loader.sharpen(image, page, { width: element.offsetWidth * scale, height: element.offsetHeight * scale });
  }

  function sharpenShown() {
    bookEl.querySelectorAll('.sv-page[data-page]').forEach(function (element) {
      sharpen(element, parseInt(element.getAttribute('data-page'), 10));
    });
  }

  // Zooms to `next` keeping the book's point under `client` (a pointer
  // position; the middle of the view when absent) where it is.
  function zoomTo(next, client) {
    next = SV.clamp(next, 1, MAX);
    if (next < 1.005) {
      SV.zoom.reset();
      return;
    }
    if (!zoomed()) enter();
    var view = scroller.getBoundingClientRect();
    var point = client ? { x: client.x - view.left, y: client.y - view.top } : { x: scroller.clientWidth / 2, y: scroller.clientHeight / 2 };
    var bookX = (scroller.scrollLeft + point.x - offset.x) / scale;
    var bookY = (scroller.scrollTop + point.y - offset.y) / scale;
    scale = next;
    arrange();
    sharpenShown();
    scroller.scrollLeft = bookX * scale + offset.x - point.x;
    scroller.scrollTop = bookY * scale + offset.y - point.y;
    level.textContent = Math.round(scale * 100) + '%';
    SV.bus.emit('zoom', { active: true, level: scale });
  }

  function rearrange() {
    if (zoomed()) zoomTo(scale);
  }

  // A mouse or pen drag pans; a drag that moved swallows the click ending it,
  // so a link under the pointer is not followed.
  function dragToPan(area) {
    var drag = null;
    var swallowClick = SV.clickSwallower(area);
    area.addEventListener('pointerdown', function (event) {
      if (event.pointerType === 'touch' || event.button !== 0) return;
      drag = { id: event.pointerId, x: event.clientX, y: event.clientY, left: area.scrollLeft, top: area.scrollTop, moved: false };
    });
    area.addEventListener('pointermove', function (event) {
      if (!drag || event.pointerId !== drag.id) return;
      var dx = event.clientX - drag.x;
      var dy = event.clientY - drag.y;
      if (!drag.moved && Math.hypot(dx, dy) < 4) return;
      if (!drag.moved) {
        drag.moved = true;
        area.setPointerCapture(event.pointerId);
        area.classList.add('sv-panning');
      }
      area.scrollLeft = drag.left - dx;
      area.scrollTop = drag.top - dy;
    });
    function end(event) {
      if (!drag || event.pointerId !== drag.id) return;
      if (drag.moved) {
        area.classList.remove('sv-panning');
        swallowClick();
      }
      drag = null;
    }
    area.addEventListener('pointerup', end);
    area.addEventListener('pointercancel', end);
  }

  function keys() {
    // Captured before the toolbar's keys, which turn pages: zoomed, the
    // arrow keys pan instead.
    document.addEventListener('keydown', function (event) {
      if (!zoomed() || event.altKey || event.ctrlKey || event.metaKey || typing(event.target)) return;
      if (SV.protection.isPrompting()) return;
      var way = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[event.key];
      if (!way) return;
      event.preventDefault();
      event.stopPropagation();
      scroller.scrollBy({
        left: way[0] * scroller.clientWidth * PAN_SHARE,
        top: way[1] * scroller.clientHeight * PAN_SHARE,
        behavior: SV.reducedMotion() ? 'auto' : 'smooth'
      });
    }, true);
  }

  // Two fingers zoom. Their pointers are kept from the page turn meanwhile,
  // which would otherwise read the pinch as a drag; a turn under way when the
  // second finger comes is left to finish instead.
  function pinch() {
    var fingers = {};
    var twoFingers = false;
    var start = null;      // the fingers' distance and the scale when they met
    stage.addEventListener('pointerdown', function (event) {
      if (event.pointerType !== 'touch') return;
      fingers[event.pointerId] = true;
      if (Object.keys(fingers).length === 2 && !bookEl.querySelector('.sv-leaf')) twoFingers = true;
      if (twoFingers) event.stopPropagation();
    }, true);
    ['pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
      stage.addEventListener(type, function (event) {
        if (event.pointerType !== 'touch') return;
        if (twoFingers) event.stopPropagation();
        if (type !== 'pointermove') delete fingers[event.pointerId];
      }, true);
    });
    function distance(touches) {
      return Math.hypot(touches[0].clientX - touches[1].clientX, touches[0].clientY - touches[1].clientY);
    }
    stage.addEventListener('touchstart', function (event) {
      if (twoFingers && event.touches.length === 2) start = { distance: distance(event.touches) || 1, scale: scale };
    }, { passive: true });
    stage.addEventListener('touchmove', function (event) {
      if (!start || event.touches.length !== 2) return;
      var middle = {
        x: (event.touches[0].clientX + event.touches[1].clientX) / 2,
        y: (event.touches[0].clientY + event.touches[1].clientY) / 2
      };
      zoomTo(start.scale * distance(event.touches) / start.distance, middle);
    }, { passive: true });
    function lift(event) {
      if (event.touches.length < 2) start = null;
      if (event.touches.length === 0) twoFingers = false;
    }
    stage.addEventListener('touchend', lift, { passive: true });
    stage.addEventListener('touchcancel', lift, { passive: true });
  }

  function buildBar() {
    bar = SV.el('div', { className: 'sv-zoom-bar', role: 'group', 'aria-label': SV.t('zoomedPage'), hidden: true });
    function add(name, label, symbol, action) {
      var node = SV.el('button', { type: 'button', className: 'sv-btn sv-' + name, title: label, 'aria-label': label });
      node.appendChild(SV.el('span', { className: 'sv-icon', 'aria-hidden': 'true' }, symbol));
      node.addEventListener('click', function () { action(); });
      bar.appendChild(node);
    }
    add('zoom-less', SV.t('btnZoomOut'), '\u2212', SV.zoom.zoomOut);
    level = SV.el('span', { className: 'sv-zoom-level' });
    bar.appendChild(level);
    add('zoom-more', SV.t('btnZoomIn'), '+', SV.zoom.zoomIn);
    add('fit-width', SV.t('btnFitWidth'), '\u2194', SV.zoom.fitWidth);
    add('fit-page', SV.t('btnFitPage'), '\u2922', SV.zoom.reset);
    stage.appendChild(bar);
  }

  SV.zoom = {
    init: function (container) {
      stage = container;
      bookEl = SV.view.bookElement();
      buildBar();
      keys();
      pinch();
      bookEl.addEventListener('dblclick', function (event) {
        if (zoomed() || event.target.closest('a, button')) return;
        zoomTo(2, { x: event.clientX, y: event.clientY });
      });
      stage.addEventListener('wheel', function (event) {
        if (!event.ctrlKey) return;
        event.preventDefault();
        var delta = event.deltaMode === 1 ? event.deltaY * 16 : event.deltaY;
        zoomTo(scale * Math.exp(-delta * WHEEL_RATE), { x: event.clientX, y: event.clientY });
      }, { passive: false });
      if (window.ResizeObserver) {
        var observer = new ResizeObserver(rearrange);
        observer.observe(stage);
        observer.observe(bookEl);
      } else {
        window.addEventListener('resize', rearrange);
      }
      // A new view starts at its top, across where the last one was read.
      SV.bus.on('view', function () {
        if (!zoomed()) return;
        scroller.scrollTop = 0;
        sharpenShown();
      });
    },

    isActive: function () {
      return zoomed();
    },

    scale: function () {
      return scale;
    },

    zoomIn: function () {
      zoomTo(scale * STEP);
    },

    zoomOut: function () {
      zoomTo(scale / STEP);
    },

    // The book's width fills the stage's; a book already as wide is fitted.
    fitWidth: function () {
      var width = zoomed() ? scroller.clientWidth : stage.clientWidth;
      zoomTo((width - 2 * PAD) / bookEl.offsetWidth);
    },

    // Pans the zoomed view so that `node` (on the book) is in sight.
    reveal: function (node) {
      if (!zoomed() || !scroller.contains(node)) return;
      var view = scroller.getBoundingClientRect();
      var box = node.getBoundingClientRect();
      if (box.left >= view.left && box.right <= view.right && box.top >= view.top && box.bottom <= view.bottom) return;
      scroller.scrollLeft += box.left + box.width / 2 - (view.left + view.width / 2);
      scroller.scrollTop += box.top + box.height / 2 - (view.top + view.height / 2);
    },

    reset: function () {
      if (!zoomed()) return;
      var focused = bookEl.contains(document.activeElement) ? document.activeElement : null;
      var inZoom = scroller.contains(document.activeElement) || bar.contains(document.activeElement);
      stage.insertBefore(bookEl, scroller);
      scroller.remove();
      scroller = null;
      scale = 1;
      bar.hidden = true;
      stage.classList.remove('sv-zoomed');
      if (focused) focused.focus({ preventScroll: true });
      else if (inZoom && returnFocus && returnFocus.isConnected) returnFocus.focus({ preventScroll: true });
      returnFocus = null;
      SV.bus.emit('zoom', { active: false, level: 1 });
    }
  };
})(window.SV = window.SV || {});
