// The settings window's preview: the widget played by the book viewer's own
// player, at its place on an area standing for the viewer's. The window
// loads the page afresh for every change and hands the widget over.
(function (root) {
  'use strict';

  // Answers how many widgets show (0 when the data cannot be played).
  root.showWidget = function (widget) {
    var area = document.getElementById('area');
    root.SV.widgets.init({ widget: widget }, area);
    return area.querySelectorAll('.sv-widget').length;
  };
})(this);
