// The book on the stage: one page on narrow screens, two-page spreads on wide
// ones (the cover alone on the right), and the turn between views: a leaf that
// follows the pointer and turns over the spine with a shadow ("Flip"), or a
// sideways slide ("Slide"). Only the pages of the current view are built.
(function (SV) {
  'use strict';

  var book, stage, bookEl, shade;
  var mode = 'single';
  var view = -1;             // view index: spread number, or page number in single mode
  var size = { w: 0, h: 0 };
  var turning = null;        // the turn in progress, if any
  var built = {};            // page -> element, for the pages on the stage
  var DURATION = 620;
  var fitted = false;        // the page shape was checked against a page image

  function viewOfPage(page) {
    return mode === 'double' ? Math.floor(page / 2) : page;
  }

  function pagesOfView(v) {
    if (mode !== 'double') return [v];
    return [2 * v, 2 * v + 1].filter(function (p) { return p >= 1 && p <= book.total; });
  }

  function lastView() {
    return viewOfPage(book.total);
  }

  function firstView() {
    return mode === 'double' ? 0 : 1;
  }

  // Where a turn goes on screen: +1 leftwards. A right-to-left book goes
  // forward to the right, so its spreads and turns are mirrored.
  function side(direction) {
    return book.rightToLeft ? -direction : direction;
  }

  function slotOf(page) {
    if (mode !== 'double') return 'single';
    return (page % 2 === 0) !== !!book.rightToLeft ? 'left' : 'right';
  }

  function buildPage(page) {
    var element = SV.el('div', { className: 'sv-page', 'data-page': page, role: 'group', 'aria-label': SV.t('pageLabel') + ' ' + page });
    var image = SV.el('img', { className: 'sv-page-image', alt: '', draggable: 'false' });
    element.appendChild(image);
    var locked = book.isProtected(page) && !SV.protection.isUnlocked();
    if (locked) {
      element.classList.add('sv-locked');
      var lock = SV.el('button', { type: 'button', className: 'sv-lock' }, SV.t('pageLocked'));
      lock.addEventListener('click', function () { SV.bus.emit('locked-page', page); });
      element.appendChild(lock);
    } else {
      element.classList.add('sv-loading-page');
      SV.loader.fill(element, image, page, function () {
        element.classList.remove('sv-loading-page');
        fitToImage(image);
      });
    }
    SV.bus.emit('page-built', { element: element, page: page, locked: locked });
    return element;
  }

  // The page images know their shape best: a book whose stated page size
  // differs from them takes the images' shape instead of stretching them.
  function fitToImage(image) {
    if (fitted || !image.naturalWidth || !image.naturalHeight) return;
    fitted = true;
    var ratio = image.naturalWidth / image.naturalHeight;
    if (Math.abs(ratio / (book.pageWidth / book.pageHeight) - 1) < 0.02) return;
    book.pageWidth = book.pageHeight * ratio;
    layout();
  }

  function place(element, slot) {
    element.className = element.className.replace(/\bsv-slot-\w+\b/g, '').trim() + ' sv-slot-' + slot;
  }

  // The page element, made once and reused while the page stays near the view.
  function pageElement(page) {
    if (!built[page]) built[page] = buildPage(page);
    return built[page];
  }

  function dropPage(page) {
    built[page].remove();
    SV.loader.release(built[page]);
    delete built[page];
  }

  function showView(v) {
    var pages = pagesOfView(v);
    var keep = {};
    pages.forEach(function (page) {
      keep[page] = true;
      var element = pageElement(page);
      place(element, slotOf(page));
      if (element.parentNode !== bookEl) bookEl.appendChild(element);
    });
    Object.keys(built).forEach(function (page) {
      if (!keep[page]) dropPage(page);
    });
    bookEl.classList.toggle('sv-cover', mode === 'double' && pages.length === 1 && pages[0] === 1);
    bookEl.classList.toggle('sv-back-cover', mode === 'double' && pages.length === 1 && pages[0] !== 1);
    view = v;
    SV.bus.emit('view', { pages: pages, page: pages[0], mode: mode, total: book.total });
  }

  function layout() {
    var width = stage.clientWidth;
    var height = stage.clientHeight;
    var wide = book.doublePage && width >= 640 && width > height * 1.05;
    var newMode = wide ? 'double' : 'single';
    var margin = Math.min(24, width * 0.03);
    var across = newMode === 'double' ? 2 : 1;
    var ratio = book.pageWidth / book.pageHeight;
    var h = Math.max(50, height - 2 * margin);
    var w = h * ratio;
    if (w * across > width - 2 * margin) {
      w = Math.max(40, (width - 2 * margin) / across);
      h = w / ratio;
    }
    size = { w: Math.floor(w), h: Math.floor(h) };
    bookEl.style.setProperty('--pw', size.w + 'px');
    bookEl.style.setProperty('--ph', size.h + 'px');
    bookEl.classList.toggle('sv-double', newMode === 'double');
    bookEl.classList.toggle('sv-single', newMode !== 'double');
    if (newMode !== mode) {
      var page = SV.view.page();
      mode = newMode;
      if (view >= 0) {
        cancelTurn();
        showView(viewOfPage(page));
      }
    }
  }

  // --- Turning

  function canTurn(direction) {
    var target = view + direction;
    return !turning && target >= firstView() && target <= lastView();
  }

  function leafFace(page, className) {
    var face = SV.el('div', { className: 'sv-face ' + className });
    if (page >= 1 && page <= book.total) {
      var element = pageElement(page);
      place(element, 'face');
      face.appendChild(element);
    } else {
      face.classList.add('sv-blank');
    }
    face.appendChild(SV.el('div', { className: 'sv-gloss' }));
    return face;
  }

  // Sets up a leaf for a turn from the current view to the next (+1) or previous (-1).
  function beginTurn(direction) {
    if (!canTurn(direction)) return null;
    var target = view + direction;
    var front, back, under;
    if (mode === 'double') {
      front = direction > 0 ? 2 * view + 1 : 2 * view;
      back = direction > 0 ? 2 * target : 2 * target + 1;
      under = direction > 0 ? 2 * target + 1 : 2 * target;
    } else {
      front = direction > 0 ? view : target;
      back = 0;
      under = direction > 0 ? target : view;
    }
    // The page revealed under the leaf goes in place first.
    if (under >= 1 && under <= book.total) {
      var underEl = pageElement(under);
      place(underEl, mode === 'double' ? slotOf(under) : 'single');
      bookEl.insertBefore(underEl, bookEl.firstChild);
    }
    var leaf = SV.el('div', { className: 'sv-leaf ' + (side(direction) > 0 ? 'sv-leaf-forward' : 'sv-leaf-back') });
    var single = mode !== 'double';
    leaf.classList.toggle('sv-hard', book.hardCover && (front === 1 || front === book.total || back === book.total));
    leaf.classList.toggle('sv-leaf-single', single);
    // The leaf carries the turning page itself, so the page is no longer in its slot.
    leaf.appendChild(leafFace(front, 'sv-front'));
    if (!single) leaf.appendChild(leafFace(back, 'sv-back'));
    bookEl.appendChild(leaf);
    shade.className = 'sv-shade sv-active sv-shade-' + (single ? 'single' : side(direction) > 0 ? 'right' : 'left');
    turning = { direction: direction, target: target, leaf: leaf, progress: 0, tilt: 0 };
    setProgress(0);
    SV.bus.emit('turn-start', { direction: direction });
    return turning;
  }

  // progress 0: the turn has not begun; 1: the leaf lies on its new side.
  function setProgress(progress) {
    var t = turning;
    if (!t) return;
    t.progress = SV.clamp(progress, 0, 1);
    var angle;
    if (mode !== 'double') angle = t.direction > 0 ? -180 * t.progress : -180 * (1 - t.progress);
    else angle = (t.direction > 0 ? -180 : 180) * t.progress;
    if (book.rightToLeft) angle = -angle;
    // The leaf is lit and casts its shadow most when it stands upright; a
    // page pulled by its corner also leans toward the pointer.
    var lift = Math.sin(Math.abs(angle) * Math.PI / 180);
    t.leaf.style.transform = 'rotateY(' + angle.toFixed(2) + 'deg) rotateZ(' + (t.tilt * lift).toFixed(2) + 'deg)';
    t.leaf.style.setProperty('--lift', lift.toFixed(3));
    shade.style.opacity = (lift * 0.55).toFixed(3);
  }

  function finishTurn(complete) {
    var t = turning;
    if (!t) return;
    turning = null;
    t.leaf.remove();
    shade.className = 'sv-shade';
    if (complete) {
      showView(t.target);
      SV.bus.emit('turned', { direction: t.direction });
    } else {
      showView(view);
    }
  }

  function cancelTurn() {
    if (turning) finishTurn(false);
  }

  function animateTo(goal, onEnd) {
    var t = turning;
    var start = t.progress;
    var startTilt = t.tilt;
    var duration = SV.reducedMotion() ? 0 : DURATION * Math.abs(goal - start);
    var began = performance.now();
    t.animating = true;
    function frame(now) {
      if (turning !== t) return;
      var k = duration ? SV.clamp((now - began) / duration, 0, 1) : 1;
      var eased = 1 - Math.pow(1 - k, 3);
      t.tilt = startTilt * (1 - eased);
      setProgress(start + (goal - start) * eased);
      if (k < 1) requestAnimationFrame(frame);
      else onEnd();
    }
    if (duration) requestAnimationFrame(frame);
    else frame(performance.now());
  }

  function slideTo(target, direction) {
    var distance = (mode === 'double' ? 2 : 1) * size.w * 0.35;
    showView(target);
    if (SV.reducedMotion() || !bookEl.animate) return;
    bookEl.animate(
      [{ transform: 'translateX(' + (side(direction) * distance) + 'px)', opacity: 0.2 }, { transform: 'none', opacity: 1 }],
      { duration: 380, easing: 'ease-out' });
  }

  function turn(direction) {
    if (!canTurn(direction)) return false;
    if (book.flipStyle === 'slide') {
      slideTo(view + direction, direction);
      SV.bus.emit('turned', { direction: direction });
      return true;
    }
    if (!beginTurn(direction)) return false;
    animateTo(1, function () { finishTurn(true); });
    return true;
  }

  // --- Pointer: a page follows the pointer or finger, a click on the outer
  // edge turns, and links keep their own clicks.

  function pointerSetup() {
    var drag = null;
    bookEl.addEventListener('pointerdown', function (event) {
      if (event.button !== 0 || turning || SV.zoom && SV.zoom.isActive()) return;
      if (event.target.closest('a, button, input, .sv-link')) return;
      var rect = bookEl.getBoundingClientRect();
      drag = { id: event.pointerId, x: event.clientX, y: event.clientY, time: performance.now(), rect: rect, started: false };
    });
    bookEl.addEventListener('pointermove', function (event) {
      if (!drag || event.pointerId !== drag.id) return;
      var dx = event.clientX - drag.x;
      if (!drag.started) {
        if (Math.abs(dx) < 10 || Math.abs(dx) < Math.abs(event.clientY - drag.y)) return;
        var direction = side(dx < 0 ? 1 : -1);
        if (book.flipStyle === 'slide' || !beginTurn(direction)) {
          drag.swipe = direction;
          drag.started = true;
          return;
        }
        drag.started = true;
        drag.turn = turning;
        try { bookEl.setPointerCapture(event.pointerId); } catch (error) { /* pointer already gone */ }
      }
      if (drag.turn && turning === drag.turn) {
        var lean = SV.clamp((event.clientY - drag.y) / size.h, -0.5, 0.5);
        drag.turn.tilt = lean * 16 * (side(drag.turn.direction) > 0 ? -1 : 1);
        setProgress(Math.abs(dx) / ((mode === 'double' ? 2 : 1) * size.w));
      }
    });
    function release(event) {
      if (!drag || event.pointerId !== drag.id) return;
      var d = drag;
      drag = null;
      if (!d.started) {
        if (event.type !== 'pointerup') return;
        var x = event.clientX - d.rect.left;
        var edge = d.rect.width * 0.14;
        if (x > d.rect.width - edge) turn(side(1));
        else if (x < edge) turn(side(-1));
        return;
      }
      if (d.swipe) {
        turn(d.swipe);
        return;
      }
      if (!d.turn || turning !== d.turn) return;
      // A quick flick turns even when it moved only a little.
      var done = d.turn.progress > 0.3 || performance.now() - d.time < 300;
      animateTo(done ? 1 : 0, function () { finishTurn(done); });
    }
    bookEl.addEventListener('pointerup', release);
    bookEl.addEventListener('pointercancel', release);
  }

  SV.view = {
    init: function (theBook, container) {
      book = theBook;
      stage = container;
      bookEl = SV.el('div', { className: 'sv-book' });
      shade = SV.el('div', { className: 'sv-shade', 'aria-hidden': 'true' });
      bookEl.appendChild(shade);
      stage.appendChild(bookEl);
      bookEl.classList.toggle('sv-style-slide', book.flipStyle === 'slide');
      pointerSetup();
      if (window.ResizeObserver) new ResizeObserver(layout).observe(stage);
      else window.addEventListener('resize', layout);
      layout();
      SV.bus.on('unlocked', function () { SV.view.rebuild(); });
    },

    bookElement: function () {
      return bookEl;
    },

    pageSize: function () {
      return { w: size.w, h: size.h };
    },

    mode: function () {
      return mode;
    },

    page: function () {
      if (view < 0) return 1;
      return pagesOfView(view)[0] || 1;
    },

    pages: function () {
      return view < 0 ? [] : pagesOfView(view);
    },

    // Opens a page; a neighbouring view turns, a far one is shown at once.
    goTo: function (page, animate) {
      page = SV.clamp(parseInt(page, 10) || 1, 1, Math.max(1, book.total));
      var target = viewOfPage(page);
      if (target === view && !turning) return;
      cancelTurn();
      if (animate && Math.abs(target - view) === 1 && view >= 0) turn(target - view);
      else showView(target);
    },

    next: function () {
      if (turning) finishTurn(true);
      return turn(1);
    },

    prev: function () {
      if (turning) finishTurn(true);
      return turn(-1);
    },

    first: function () {
      SV.view.goTo(1, false);
    },

    last: function () {
      SV.view.goTo(book.total, false);
    },

    // Builds the shown pages again, after unlocking for example.
    rebuild: function () {
      cancelTurn();
      Object.keys(built).forEach(dropPage);
      showView(view < 0 ? firstView() : view);
    }
  };
})(window.SV = window.SV || {});
