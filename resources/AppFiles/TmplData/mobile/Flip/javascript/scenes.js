// The book's scene: pictures around the book, on a layer behind it and a
// layer in front of it, each pinned to a corner of the viewer's area or
// scaled to fill it. The writer leaves out what only a Flash player plays.
(function (SV) {
  'use strict';

  var PLACES = ['topLeft', 'topRight', 'bottomLeft', 'bottomRight', 'scaleToFit'];

  function layer(name) {
    var node = SV.el('div', { className: 'sv-scene sv-scene-' + name });
    node.setAttribute('aria-hidden', 'true');
    return node;
  }

  SV.scenes = {
    init: function (book, area) {
      var scene = book.scene;
      if (!scene || !Array.isArray(scene.items)) return;
      var layers = { background: layer('background'), foreground: layer('foreground') };
      scene.items.forEach(function (item) {
        var url = SV.safeUrl(item && item.url, true);
        var place = PLACES.indexOf(item && item.place) >= 0 ? item.place : 'scaleToFit';
        if (!url) return;
        var picture = SV.el('img', { className: 'sv-scene-item sv-scene-' + place, alt: '' });
        picture.src = url;
        picture.draggable = false;
        (item.layer === 'foreground' ? layers.foreground : layers.background).appendChild(picture);
      });
      // Behind the stage, which comes later in the area; in front of it, last.
      if (layers.background.childNodes.length) area.insertBefore(layers.background, area.firstChild);
      if (layers.foreground.childNodes.length) area.appendChild(layers.foreground);
      area.setAttribute('data-scene', String(scene.name || ''));
    }
  };
})(window.SV = window.SV || {});
