// The book on the stage: one page on narrow screens, two-page spreads on wide
// ones (the cover alone on the right, or on the left in a right-to-left book),
// and the turn between views: a leaf folded over from the corner that the
// pointer holds ("Flip", drawn by leaf.js), or a sideways slide ("Slide").
// Every page keeps its own shape: the book's pages take the shape most pages
// share, and a page of another shape lies inside its place, against the
// spine. Only the pages of the current view are built; the images of the
// views either side are fetched and decoded ahead, so a turn finds them ready.
(function (SV) {
  'use strict';

  var book, stage, bookEl;
  var mode = 'single';
  var view = -1;             // view index: spread number, or page number in single mode
  var size = { w: 0, h: 0 };
  var turning = null;        // the turn in progress, if any
  var built = {};            // page -> element, for the pages on the stage
  var DURATION = 760;        // a whole turn, in milliseconds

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

  // The part of its place that a page takes, as shares of the place's width
  // and height: the whole of it in the book's own shape, else the largest box
  // of the page's shape, against the spine and in the middle of the height.
  function boxOf(page, slot) {
    var shape = book.shapeOf(page);
    var ratio = (shape.width / shape.height) / (book.pageWidth / book.pageHeight);
    var w = Math.min(1, ratio);
    var h = Math.min(1, 1 / ratio);
    var x = slot === 'left' ? 1 - w : slot === 'right' ? 0 : (1 - w) / 2;
    return { x: x, y: (1 - h) / 2, w: w, h: h };
  }

  // The page's size on the stage, in CSS pixels, zoomed.
  function pixelsOf(page) {
    var box = boxOf(page, 'single');
    var zoom = SV.zoom ? SV.zoom.scale() : 1;
    return { width: box.w * size.w * zoom, height: box.h * size.h * zoom };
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
      SV.loader.fill(element, image, page, pixelsOf(page), function () {
        element.classList.remove('sv-loading-page');
        learnShape(element, image, page);
      });
    }
    SV.bus.emit('page-built', { element: element, page: page, locked: locked });
    return element;
  }

  // A page whose size the book does not list takes its image's shape.
  function learnShape(element, image, page) {
    if (book.sizes[page - 1] || !image.naturalWidth || !image.naturalHeight) return;
    book.sizes[page - 1] = { width: image.naturalWidth, height: image.naturalHeight };
    var slot = /\bsv-slot-(\w+)\b/.exec(element.className);
    if (slot) place(element, slot[1]);
  }

  function place(element, slot) {
    element.className = element.className.replace(/\bsv-slot-\w+\b/g, '').trim() + ' sv-slot-' + slot;
    var box = boxOf(parseInt(element.getAttribute('data-page'), 10), slot);
    element.style.setProperty('--fx', box.x.toFixed(4));
    element.style.setProperty('--fy', box.y.toFixed(4));
    element.style.setProperty('--fw', box.w.toFixed(4));
    element.style.setProperty('--fh', box.h.toFixed(4));
  }

  // The page element, made once and reused while the page stays near the view.
  function pageElement(page) {
    if (!built[page]) built[page] = buildPage(page);
    return built[page];
  }

  // Once the shown pages are in, fetches the images of the views either side
  // and decodes the next view's, the one a reader turns to most.
  function prepareBeside() {
    if (view < 0) return;
    var wanted = function (v) {
      if (v < firstView() || v > lastView()) return [];
      return pagesOfView(v).map(function (page) { return { page: page, box: pixelsOf(page) }; });
    };
    SV.loader.prepare(wanted(view + 1), wanted(view - 1));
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
    bookEl.classList.toggle('sv-style-slide', book.flipStyle === 'slide');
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
    var resized = Math.floor(w) !== size.w || Math.floor(h) !== size.h;
    size = { w: Math.floor(w), h: Math.floor(h) };
    // A leaf in mid-turn was drawn for the old size.
    if (resized) cancelTurn();
    bookEl.style.setProperty('--pw', size.w + 'px');
    bookEl.style.setProperty('--ph', size.h + 'px');
    // A larger window may need more of a page than its screen copy has.
    if (resized) {
      Object.keys(built).forEach(function (page) {
        var image = built[page].querySelector('.sv-page-image');
        if (image) SV.loader.sharpen(image, parseInt(page, 10), pixelsOf(parseInt(page, 10)));
      });
    }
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

  // --- Turning: a leaf is held by a corner (or a spot of its free edge) whose
  // place is given in the leaf's frame (see pagefold.js): at rest it lies at
  // (w, y); turned over onto the other side, at (-w, y).

  function canTurn(direction) {
    var target = view + direction;
    return !turning && target >= firstView() && target <= lastView();
  }

  function isPage(page) {
    return page >= 1 && page <= book.total;
  }

  // The height of the leaf's free edge that a pointer at `y` takes hold of:
  // near the top or the bottom it is the corner.
  function holdAt(y) {
    if (y < size.h * 0.25) return 0;
    if (y > size.h * 0.75) return size.h;
    return SV.clamp(y, 0, size.h);
  }

  // Sets up a leaf for a turn from the current view to the next (+1) or
  // previous (-1), held at height `held` of its free edge.
  function beginTurn(direction, held) {
    if (!canTurn(direction)) return null;
    var target = view + direction;
    var double = mode === 'double';
    var front, back, under;
    if (double) {
      front = direction > 0 ? 2 * view + 1 : 2 * view;
      back = direction > 0 ? 2 * target : 2 * target + 1;
      under = direction > 0 ? 2 * target + 1 : 2 * target;
    } else {
      front = direction > 0 ? view : target;
      back = 0;
      under = direction > 0 ? target : view;
    }
    // The page revealed under the leaf goes in place first.
    if (isPage(under)) {
      var underEl = pageElement(under);
      place(underEl, slotOf(under));
      bookEl.insertBefore(underEl, bookEl.firstChild);
    }
    // The leaf carries the turning page itself, so the page leaves its slot.
    var frontEl = pageElement(front);
    place(frontEl, slotOf(front));
    var backEl = null;
    if (double && isPage(back)) {
      backEl = pageElement(back);
      place(backEl, slotOf(back));
    }
    var w = size.w;
    // Spreads turn about the spine in the middle; a single page about its
    // bound edge: the left one, or the right one in a right-to-left book.
    var sign = double ? side(direction) : side(1);
    var frame = { origin: double || sign < 0 ? w : 0, sign: sign };
    var lying = SV.pageFold.point(w, held);
    var over = SV.pageFold.point(-w, held);
    // A single page turned back comes from where it lies turned over.
    var returning = !double && direction < 0;
    var hard = book.hardCover && [front, back].some(function (page) { return page === 1 || page === book.total; });
    var leaf = new SV.Leaf({
      book: bookEl, w: w, h: size.h, frame: frame, rest: lying, front: frontEl, back: backEl,
      hasUnder: isPage(under), hard: hard
    });
    turning = { direction: direction, target: target, leaf: leaf, frame: frame, rest: lying,
      start: returning ? over : lying, goal: returning ? lying : over, corner: null };
    moveCorner(turning.start);
    SV.bus.emit('turn-start', { direction: direction });
    return turning;
  }

  function moveCorner(wanted) {
    var t = turning;
    t.corner = SV.pageFold.constrain(t.rest, wanted, size.w, size.h);
    t.leaf.draw(t.corner);
  }

  function finishTurn(complete) {
    var t = turning;
    if (!t) return;
    turning = null;
    t.leaf.remove();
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

  function easeInOut(k) {
    return k < 0.5 ? 4 * k * k * k : 1 - Math.pow(2 - 2 * k, 3) / 2;
  }

  function easeOut(k) {
    return 1 - Math.pow(1 - k, 3);
  }

  // Carries the held corner to `goal`, rising on its way as a lifted page does.
  function animateTo(goal, ease, onEnd) {
    var t = turning;
    var from = t.corner;
    var span = Math.abs(goal.x - from.x) / (2 * size.w);
    var duration = SV.reducedMotion() ? 0 : Math.max(120, DURATION * span);
    var rise = (t.rest.y > size.h / 2 ? -1 : 1) * size.h * 0.12 * span;
    var began = performance.now();
    function frame(now) {
      if (turning !== t) return;
      var k = duration ? SV.clamp((now - began) / duration, 0, 1) : 1;
      var e = ease(k);
      moveCorner(SV.pageFold.point(from.x + (goal.x - from.x) * e, from.y + (goal.y - from.y) * e + rise * Math.sin(Math.PI * e)));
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
    var timing = { duration: 380, easing: 'ease-out' };
    // The shift adds to the book's own transform, which keeps a closed cover in the middle.
    bookEl.animate([{ transform: 'translateX(' + (side(direction) * distance) + 'px)' }, { transform: 'none' }],
      Object.assign({ composite: 'add' }, timing));
    bookEl.animate([{ opacity: 0.2 }, { opacity: 1 }], timing);
  }

  // A whole turn, played from the bottom corner.
  function turn(direction) {
    if (!canTurn(direction)) return false;
    if (book.flipStyle === 'slide') {
      slideTo(view + direction, direction);
      SV.bus.emit('turned', { direction: direction });
      return true;
    }
    var t = beginTurn(direction, size.h);
    if (!t) return false;
    animateTo(t.goal, easeInOut, function () { finishTurn(true); });
    return true;
  }

  // --- Pointer: the held corner follows the pointer or finger; let go past
  // the middle of the book (or flicked) the page turns, else it falls back. A
  // click on the outer edge turns. A drag may start on a link of the page
  // (links cover much of some pages) and then never follows it; a tap or a
  // click on a link only follows it.

  function pointerSetup() {
    var drag = null;
    var pending = null;
    var swallowClick = SV.clickSwallower(bookEl);

    // Pointer moves come faster than frames on some devices: draw once a frame.
    function follow(wanted) {
      if (!pending) {
        requestAnimationFrame(function () {
          var t = pending.turn;
          var spot = pending.spot;
          pending = null;
          if (turning === t && !t.released) moveCorner(spot);
        });
      }
      pending = { turn: drag.turn, spot: wanted };
    }

    // The corner moves with the pointer; a single page coming back is pulled
    // from beyond its bound edge, so it moves at twice the pointer's pace and
    // its fold stays under the finger.
    function cornerFor(d, x, y) {
      var t = d.turn;
      var pace = mode !== 'double' && t.direction < 0 ? 2 : 1;
      return SV.pageFold.point(t.start.x + (x - d.x) * t.frame.sign * pace, t.start.y + y - d.y);
    }

    bookEl.addEventListener('pointerdown', function (event) {
      if (event.button !== 0 || turning || SV.zoom && SV.zoom.isActive()) return;
      var onLink = !!event.target.closest('.sv-link');
      if (!onLink && event.target.closest('a, button, input')) return;
      var rect = bookEl.getBoundingClientRect();
      drag = { id: event.pointerId, x: event.clientX - rect.left, y: event.clientY - rect.top, time: performance.now(), rect: rect, started: false, onLink: onLink };
    });
    bookEl.addEventListener('pointermove', function (event) {
      if (!drag || event.pointerId !== drag.id) return;
      var x = event.clientX - drag.rect.left;
      var y = event.clientY - drag.rect.top;
      var dx = x - drag.x;
      if (!drag.started) {
        if (Math.abs(dx) < 8 || Math.abs(dx) < Math.abs(y - drag.y) / 2) return;
        var direction = side(dx < 0 ? 1 : -1);
        drag.started = true;
        if (book.flipStyle === 'slide' || !beginTurn(direction, holdAt(drag.y))) {
          drag.swipe = direction;
          return;
        }
        drag.turn = turning;
        try { bookEl.setPointerCapture(event.pointerId); } catch (error) { /* pointer already gone */ }
      }
      if (drag.turn && turning === drag.turn) follow(cornerFor(drag, x, y));
    });
    function release(event) {
      if (!drag || event.pointerId !== drag.id) return;
      var d = drag;
      drag = null;
      var x = event.clientX - d.rect.left;
      if (d.started && d.onLink) swallowClick();
      if (!d.started) {
        if (event.type !== 'pointerup' || d.onLink) return;
        var edge = d.rect.width * 0.14;
        if (x > d.rect.width - edge) turn(side(1));
        else if (x < edge) turn(side(-1));
        return;
      }
      if (d.swipe) {
        if (event.type === 'pointerup') turn(d.swipe);
        return;
      }
      var t = d.turn;
      if (!t || turning !== t) return;
      t.released = true;
      moveCorner(cornerFor(d, x, event.clientY - d.rect.top));
      var middle = d.rect.width / 2;
      var past = side(t.direction) > 0 ? x < middle : x > middle;
      var flick = performance.now() - d.time < 300;
      var done = event.type === 'pointerup' && (past || flick);
      animateTo(done ? t.goal : t.start, easeOut, function () { finishTurn(done); });
    }
    bookEl.addEventListener('pointerup', release);
    bookEl.addEventListener('pointercancel', release);
  }

  SV.view = {
    init: function (theBook, container) {
      book = theBook;
      stage = container;
      bookEl = SV.el('div', { className: 'sv-book' });
      stage.appendChild(bookEl);
      pointerSetup();
      if (window.ResizeObserver) new ResizeObserver(layout).observe(stage);
      else window.addEventListener('resize', layout);
      layout();
      SV.bus.on('unlocked', function () { SV.view.rebuild(); });
      SV.bus.on('view-ready', prepareBeside);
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
