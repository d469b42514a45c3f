// The settings pages' toolkit: cleaners for what the user types and the
// pieces every data file is written with. Shared by all widget pages.
(function (root) {
  'use strict';

  // "#RRGGBB" from "#rgb", "#rrggbb", "0xRRGGBB" or six bare digits; null otherwise.
  function cleanColour(text) {
    var value = String(text === undefined || text === null ? '' : text).trim();
    var match = /^(?:#|0x)?([0-9a-fA-F]{6})$/.exec(value);
    if (match) return '#' + match[1].toUpperCase();
    match = /^#([0-9a-fA-F])([0-9a-fA-F])([0-9a-fA-F])$/.exec(value);
    if (match) return ('#' + match[1] + match[1] + match[2] + match[2] + match[3] + match[3]).toUpperCase();
    return null;
  }

  // A number between min and max (a comma counts as the decimal point);
  // `fallback` when the text is no number, the nearest bound when outside.
  function cleanNumber(text, min, max, fallback) {
    var value = parseFloat(String(text === undefined || text === null ? '' : text).trim().replace(',', '.'));
    if (!isFinite(value)) return fallback;
    return Math.min(max, Math.max(min, value));
  }

  function escapeXml(text) {
    return String(text).replace(/[<>&"']/g, function (c) {
      return { '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;', "'": '&apos;' }[c];
    });
  }

  // A CDATA section holding any text: "]]>" is split across two sections.
  function cdata(text) {
    return '<![CDATA[' + String(text).split(']]>').join(']]]]><![CDATA[>') + ']]>';
  }

  var toolkit = { cleanColour: cleanColour, cleanNumber: cleanNumber, escapeXml: escapeXml, cdata: cdata };
  if (typeof module === 'object' && module.exports) module.exports = toolkit;
  else root.WidgetToolkit = toolkit;
})(this);
