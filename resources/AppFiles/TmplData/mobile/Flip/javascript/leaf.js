// The leaf in the middle of a turn, drawn with the book's own page elements:
// flat plane transforms and clip paths only, so the pages stay as sharp as at
// rest. Paper folds along a line; a hard cover swings whole about the spine.
// Everything is drawn inside one layer the size of the book, which clips it.
(function (SV) {
  'use strict';

  var F = SV.pageFold;
  var BAND = 100;    // layout width of the shading bands; their drawing scales them
  var EDGE_REACH = [7, 3.5, 1];

  function matrixText(m) {
    return 'matrix(' + m.map(function (v, i) { return v.toFixed(i < 4 ? 5 : 2); }).join(',') + ')';
  }

  function polygonText(points) {
    return 'polygon(' + points.map(function (p) { return p.x.toFixed(1) + 'px ' + p.y.toFixed(1) + 'px'; }).join(',') + ')';
  }

  function hide(element) {
    element.style.visibility = 'hidden';
  }

  // setup: { book, w, h, frame: { origin, sign }, rest, front, back, hasUnder, hard }
  // The leaf's frame maps to the book by x_book = origin + sign * x.
  function Leaf(setup) {
    var w = setup.w;
    var h = setup.h;
    var toBook = [setup.frame.sign, 0, 0, 1, setup.frame.origin, 0];
    var fromBook = F.invert(toBook);
    var frontLeft = setup.frame.origin + Math.min(0, setup.frame.sign * w);
    var backLeft = setup.frame.origin + Math.min(0, -setup.frame.sign * w);
    var layer = SV.el('div', { className: setup.hard ? 'sv-leaf sv-hard' : 'sv-leaf', 'aria-hidden': 'true' });
    var diagonal = Math.ceil(Math.sqrt(4 * w * w + h * h));
    function band(className) {
      var element = SV.el('div', { className: 'sv-fold-band ' + className });
      element.style.width = BAND + 'px';
      element.style.height = 2 * diagonal + 'px';
      return element;
    }
    // The turned-over part lies on the page with a soft edge of shadow:
    // faint layers, each reaching less far, darkest where they all meet.
    var edges = EDGE_REACH.map(function () { return SV.el('div', { className: 'sv-flap-edge' }); });
    var shadow = band('sv-fold-shadow');
    var gloss = band('sv-fold-gloss');
    var front = setup.front;
    var back = setup.back;
    if (!back) {
      back = SV.el('div', { className: 'sv-leaf-blank' });
      back.style.left = backLeft + 'px';
    }
    layer.appendChild(shadow);
    layer.appendChild(front);
    edges.forEach(function (edge) { layer.appendChild(edge); });
    layer.appendChild(back);
    layer.appendChild(gloss);
    setup.book.appendChild(layer);

    // Where each drawn element lies in the book when untouched: a page of
    // another shape than the book's lies inside its place, not at its corner.
    var laidOut = new Map();
    function placeOf(element) {
      if (!laidOut.has(element)) laidOut.set(element, F.point(element.offsetLeft, element.offsetTop));
      return laidOut.get(element);
    }

    // Draws `element`, whose place starts `left` pixels into the book, through
    // the plane map `map` (the place's pixels to the book's), cut to `outline`
    // given in the leaf's frame (none: the whole element).
    function draw(element, left, map, outline) {
      var at = placeOf(element);
      var inPlace = F.translate(at.x - left, at.y);
      element.style.visibility = 'visible';
      element.style.transform = matrixText(F.chain(F.translate(-at.x, -at.y), map, inPlace));
      if (!outline) {
        element.style.clipPath = 'none';
        return;
      }
      var toLocal = F.chain(F.invert(inPlace), F.invert(map), toBook);
      element.style.clipPath = polygonText(outline.map(function (p) { return F.apply(toLocal, p); }));
    }

    // A shading band: its gradient runs from `origin` along `normal` for `width`.
    function drawBand(element, origin, normal, width, outline) {
      if (width < 0.5 || !outline.length) {
        hide(element);
        return;
      }
      var s = width / BAND;
      var along = F.point(-normal.y, normal.x);
      var map = [normal.x * s, normal.y * s, along.x, along.y, origin.x - diagonal * along.x, origin.y - diagonal * along.y];
      draw(element, 0, F.chain(toBook, map), outline);
    }

    function drawPaper(corner) {
      var shape = F.paper(setup.rest, corner, w, h);
      draw(front, frontLeft, F.translate(frontLeft), shape.front);
      if (!shape.flap.length) {
        [back, gloss, shadow].concat(edges).forEach(hide);
        return;
      }
      edges.forEach(function (edge, i) {
        draw(edge, 0, F.translate(0), F.grow(shape.flap, EDGE_REACH[i]));
      });
      // The back shows what lies turned over (the page mirrored across the
      // spine), carried across the fold instead.
      draw(back, backLeft, F.chain(toBook, shape.reflect, F.SPINE_MIRROR, fromBook, F.translate(backLeft)), shape.flap);
      var away = F.point(-shape.normal.x, -shape.normal.y);
      drawBand(gloss, shape.origin, away, shape.reach / 2, shape.flap);
      if (setup.hasUnder) drawBand(shadow, shape.origin, shape.normal, SV.clamp(shape.reach * 0.3, 12, w * 0.4), shape.folded);
      else hide(shadow);
    }

    // A board keeps its shape: seen from above it narrows toward the spine
    // while it stands up, and shows its other side once past upright.
    function drawBoard(corner) {
      var c = SV.clamp(corner.x / w, -1, 1);
      var squeeze = [Math.abs(c), 0, 0, 1, 0, 0];
      var shown = c >= 0 ? front : back;
      var left = c >= 0 ? frontLeft : backLeft;
      hide(c >= 0 ? back : front);
      edges.forEach(hide);
      draw(shown, left, F.chain(toBook, squeeze, fromBook, F.translate(left)), null);
      var edge = c * w;
      drawBand(gloss, F.point(0, h / 2), F.point(c >= 0 ? 1 : -1, 0), Math.abs(edge),
        F.rectangle(Math.min(0, edge), 0, Math.max(0, edge), h));
      var open = Math.max(0, edge);
      if (setup.hasUnder) drawBand(shadow, F.point(open, h / 2), F.point(1, 0), w * 0.3, F.rectangle(open, 0, w, h));
      else hide(shadow);
    }

    // How far over the leaf is: 0 lying as it was, 1 turned onto the other side.
    this.draw = function (corner) {
      layer.style.setProperty('--turn', SV.clamp((w - corner.x) / (2 * w), 0, 1).toFixed(3));
      if (setup.hard) drawBoard(corner);
      else drawPaper(corner);
    };

    // Gives the pages back untouched, for the view to place them.
    this.remove = function () {
      [setup.front, setup.back].forEach(function (page) {
        if (!page) return;
        page.style.transform = '';
        page.style.clipPath = '';
        page.style.visibility = '';
        page.remove();
      });
      layer.remove();
    };
  }

  SV.Leaf = Leaf;
})(window.SV = window.SV || {});
