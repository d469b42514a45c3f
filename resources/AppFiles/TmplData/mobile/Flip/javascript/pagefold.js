// The geometry of a page folded over by one corner, in the leaf's own frame:
// the page is the rectangle [0, w] x [0, h], bound along x = 0 (the spine),
// its free edge at x = w. Plane maps are CSS matrices [a, b, c, d, e, f]:
// x' = a x + c y + e, y' = b x + d y + f.
(function (SV) {
  'use strict';

  function point(x, y) {
    return { x: x, y: y };
  }

  function distance(a, b) {
    return Math.sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
  }

  // m after n.
  function multiply(m, n) {
    return [
      m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1],
      m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
      m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]
    ];
  }

  function chain() {
    return Array.prototype.reduce.call(arguments, multiply);
  }

  function invert(m) {
    var det = m[0] * m[3] - m[1] * m[2];
    return [m[3] / det, -m[1] / det, -m[2] / det, m[0] / det,
      (m[2] * m[5] - m[3] * m[4]) / det, (m[1] * m[4] - m[0] * m[5]) / det];
  }

  function apply(m, p) {
    return point(m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]);
  }

  function translate(x, y) {
    return [1, 0, 0, 1, x, y || 0];
  }

  // The mirror across the line through `origin` whose unit normal is `normal`.
  function reflection(origin, normal) {
    var k = 2 * (origin.x * normal.x + origin.y * normal.y);
    return [1 - 2 * normal.x * normal.x, -2 * normal.x * normal.y, -2 * normal.x * normal.y, 1 - 2 * normal.y * normal.y,
      k * normal.x, k * normal.y];
  }

  // The part of a convex polygon on the side of the line that `normal` points
  // away from.
  function cut(polygon, origin, normal) {
    function side(p) {
      return (p.x - origin.x) * normal.x + (p.y - origin.y) * normal.y;
    }
    var kept = [];
    polygon.forEach(function (a, i) {
      var b = polygon[(i + 1) % polygon.length];
      var sa = side(a);
      var sb = side(b);
      if (sa <= 0) kept.push(a);
      if (sa * sb < 0) {
        var k = sa / (sa - sb);
        kept.push(point(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k));
      }
    });
    return kept.length >= 3 ? kept : [];
  }

  // A convex polygon pushed out by `by` pixels on every side.
  function grow(polygon, by) {
    var corners = polygon.filter(function (p, i) {
      return distance(p, polygon[(i + 1) % polygon.length]) > 0.01;
    });
    var area = 0;
    corners.forEach(function (a, i) {
      var b = corners[(i + 1) % corners.length];
      area += a.x * b.y - b.x * a.y;
    });
    var outward = area > 0 ? 1 : -1;
    var normals = corners.map(function (a, i) {
      var b = corners[(i + 1) % corners.length];
      var length = distance(a, b);
      return point(outward * (b.y - a.y) / length, -outward * (b.x - a.x) / length);
    });
    return corners.map(function (p, i) {
      var before = normals[(i + corners.length - 1) % corners.length];
      var after = normals[i];
      // Sharp corners would reach far out along their bisector: keep them short.
      var k = by / Math.max(0.3, 1 + before.x * after.x + before.y * after.y);
      return point(p.x + (before.x + after.x) * k, p.y + (before.y + after.y) * k);
    });
  }

  function rectangle(left, top, right, bottom) {
    return [point(left, top), point(right, top), point(right, bottom), point(left, bottom)];
  }

  // Where the grabbed corner may go: the fold never crosses the spine, so
  // both ends of the spine stay at most as far from the corner as they are
  // at rest (the leaf stays bound and is not stretched). The pointer's spot
  // is pulled onto that region.
  function constrain(rest, wanted, w, h) {
    var held = point(wanted.x, SV.clamp(wanted.y, 0, h));
    var ends = [point(0, 0), point(0, h)];
    for (var round = 0; round < 4; round++) {
      ends.forEach(function (end) {
        var reach = distance(rest, end);
        var now = distance(held, end);
        if (now > reach) held = point(end.x + (held.x - end.x) * reach / now, end.y + (held.y - end.y) * reach / now);
      });
    }
    return held;
  }

  // The leaf with the corner that rests at `rest` brought to `corner`: the fold
  // is the perpendicular bisector of the two; the part beyond it is turned
  // over (mirrored across the fold) and shows the back of the leaf.
  function paper(rest, corner, w, h) {
    var page = rectangle(0, 0, w, h);
    var reach = distance(rest, corner);
    if (reach < 0.5) return { reach: 0, front: page, folded: [], flap: [], reflect: null, origin: rest, normal: point(1, 0) };
    var origin = point((rest.x + corner.x) / 2, (rest.y + corner.y) / 2);
    var normal = point((rest.x - corner.x) / reach, (rest.y - corner.y) / reach);
    var reflect = reflection(origin, normal);
    var folded = cut(page, origin, point(-normal.x, -normal.y));
    return {
      reach: reach,
      origin: origin,
      normal: normal,        // toward the corner's rest, across the fold
      front: cut(page, origin, normal),
      folded: folded,        // where the leaf has lifted off the page below
      flap: folded.map(function (p) { return apply(reflect, p); }),
      reflect: reflect
    };
  }

  SV.pageFold = {
    point: point,
    chain: chain,
    invert: invert,
    apply: apply,
    translate: translate,
    rectangle: rectangle,
    grow: grow,
    constrain: constrain,
    paper: paper,
    // The back of the leaf, lying turned over, is the page mirrored across the spine.
    SPINE_MIRROR: [-1, 0, 0, 1, 0, 0]
  };
})(window.SV = window.SV || {});
