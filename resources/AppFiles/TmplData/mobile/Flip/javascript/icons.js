// The viewer's drawn icons: one 24-unit grid, 2-unit round strokes in the
// text colour, so every icon has the same weight and follows the toolbar's
// colour on light and dark bars. Made in the page: works from file:// too.
(function (SV) {
  'use strict';

  var NS = 'http://www.w3.org/2000/svg';

  // Each icon is a list of shapes: [tag, attributes].
  var SHAPES = {
    'arrow-left': [['path', { d: 'M15 5l-7 7 7 7' }]],
    'arrow-right': [['path', { d: 'M9 5l7 7-7 7' }]],
    'end-left': [['path', { d: 'M17 5l-7 7 7 7' }], ['path', { d: 'M6 5v14' }]],
    'end-right': [['path', { d: 'M7 5l7 7-7 7' }], ['path', { d: 'M18 5v14' }]],
    'zoom-in': [['circle', { cx: 10.5, cy: 10.5, r: 6.5 }], ['path', { d: 'M15.5 15.5L20 20M7.5 10.5h6M10.5 7.5v6' }]],
    'zoom-out': [['circle', { cx: 10.5, cy: 10.5, r: 6.5 }], ['path', { d: 'M15.5 15.5L20 20M7.5 10.5h6' }]],
    search: [['circle', { cx: 10.5, cy: 10.5, r: 6.5 }], ['path', { d: 'M15.5 15.5L20 20' }]],
    thumbnails: [['rect', { x: 4, y: 4, width: 6.5, height: 6.5, rx: 1 }], ['rect', { x: 13.5, y: 4, width: 6.5, height: 6.5, rx: 1 }],
      ['rect', { x: 4, y: 13.5, width: 6.5, height: 6.5, rx: 1 }], ['rect', { x: 13.5, y: 13.5, width: 6.5, height: 6.5, rx: 1 }]],
    contents: [['path', { d: 'M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01' }]],
    share: [['circle', { cx: 18, cy: 5.5, r: 2.5 }], ['circle', { cx: 6, cy: 12, r: 2.5 }], ['circle', { cx: 18, cy: 18.5, r: 2.5 }],
      ['path', { d: 'M8.2 10.8l7.6-4.1M8.2 13.2l7.6 4.1' }]],
    download: [['path', { d: 'M12 4v11M7 10.5l5 5 5-5M5 20h14' }]],
    print: [['path', { d: 'M7 9V4h10v5M7 17H5.5A1.5 1.5 0 0 1 4 15.5v-5A1.5 1.5 0 0 1 5.5 9h13a1.5 1.5 0 0 1 1.5 1.5v5a1.5 1.5 0 0 1-1.5 1.5H17' }],
      ['path', { d: 'M7 14h10v6H7z' }]],
    'sound-on': [['path', { d: 'M4 9.5h3.5L12 5.5v13l-4.5-4H4z' }], ['path', { d: 'M15.5 9a4.5 4.5 0 0 1 0 6M18 6.5a8 8 0 0 1 0 11' }]],
    'sound-off': [['path', { d: 'M4 9.5h3.5L12 5.5v13l-4.5-4H4z' }], ['path', { d: 'M15.5 9.5l5 5M20.5 9.5l-5 5' }]],
    'full-screen': [['path', { d: 'M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5' }]],
    'exit-full-screen': [['path', { d: 'M9 4v5H4M20 9h-5V4M15 20v-5h5M4 15h5v5' }]],
    play: [['path', { d: 'M8 5.5v13l10-6.5z' }]],
    pause: [['path', { d: 'M9 5.5v13M15 5.5v13' }]],
    home: [['path', { d: 'M4 11.5L12 4.5l8 7M6.5 9.5V20h11V9.5M10 20v-5.5h4V20' }]],
    language: [['circle', { cx: 12, cy: 12, r: 8.5 }], ['path', { d: 'M3.5 12h17M12 3.5c-3 3.2-3 13.8 0 17M12 3.5c3 3.2 3 13.8 0 17' }]],
    menu: [['path', { d: 'M4 6.5h16M4 12h16M4 17.5h16' }]],
    more: [['circle', { cx: 5.5, cy: 12, r: 1 }], ['circle', { cx: 12, cy: 12, r: 1 }], ['circle', { cx: 18.5, cy: 12, r: 1 }]],
    close: [['path', { d: 'M6 6l12 12M18 6L6 18' }]],
    chevron: [['path', { d: 'M9.5 6l6 6-6 6' }]]
  };

  // An <svg> drawing of `name`, hidden from screen readers: the control that
  // holds it carries the name.
  SV.icon = function (name) {
    var svg = document.createElementNS(NS, 'svg');
    var attributes = { viewBox: '0 0 24 24', width: 24, height: 24, fill: 'none', stroke: 'currentColor', 'stroke-width': 2,
      'stroke-linecap': 'round', 'stroke-linejoin': 'round', 'aria-hidden': 'true', focusable: 'false', 'class': 'sv-svg' };
    Object.keys(attributes).forEach(function (key) { svg.setAttribute(key, attributes[key]); });
    svg.setAttribute('data-icon', name);
    (SHAPES[name] || []).forEach(function (shape) {
      var node = document.createElementNS(NS, shape[0]);
      Object.keys(shape[1]).forEach(function (key) { node.setAttribute(key, shape[1][key]); });
      svg.appendChild(node);
    });
    return svg;
  };
})(window.SV = window.SV || {});
