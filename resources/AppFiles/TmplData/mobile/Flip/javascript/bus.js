// Shared ground of the viewer's modules: the event bus, DOM helpers that only
// ever insert text, and the address check used for every outside link.
(function (SV) {
  'use strict';

  var handlers = {};

  SV.bus = {
    on: function (name, handler) {
      (handlers[name] = handlers[name] || []).push(handler);
    },
    emit: function (name, detail) {
      (handlers[name] || []).slice().forEach(function (handler) {
        try {
          handler(detail);
        } catch (error) {
          // One failing listener must not stop the others.
          if (window.console) console.error(error);
        }
      });
    }
  };

  // Makes an element; `text` always goes in as text, never as markup.
  SV.el = function (tag, attrs, text) {
    var node = document.createElement(tag);
    Object.keys(attrs || {}).forEach(function (key) {
      var value = attrs[key];
      if (value === undefined || value === null || value === false) return;
      if (key === 'className') node.className = value;
      else node.setAttribute(key, value === true ? '' : String(value));
    });
    if (text !== undefined && text !== null) node.textContent = String(text);
    return node;
  };

  // The document of an XML list the editors wrote (root `rootName`), or null.
  // The book's script keeps the list with its entities decoded ("&amp;" as
  // "&"), and some lists arrive with their markup escaped once: both read.
  SV.parseXmlList = function (xmlText, rootName) {
    if (typeof xmlText !== 'string' || !xmlText || !window.DOMParser) return null;
    var parse = function (source) {
      var doc = new DOMParser().parseFromString(source.replace(/&(?!(?:amp|lt|gt|quot|apos|#\d+|#x[0-9a-fA-F]+);)/g, '&amp;'), 'text/xml');
      var ok = !doc.getElementsByTagName('parsererror').length && doc.documentElement && doc.documentElement.nodeName === rootName;
      return ok ? doc : null;
    };
    return parse(xmlText) || parse(xmlText.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&'));
  };

  // A drag that ends over a link or a button may still end in a click, which
  // the browser sends in the same task as the pointer's release. The returned
  // function has `element` swallow that click, so a drag never also follows
  // a link.
  SV.clickSwallower = function (element) {
    var swallowing = false;
    element.addEventListener('click', function (event) {
      if (!swallowing) return;
      event.preventDefault();
      event.stopPropagation();
    }, true);
    return function () {
      swallowing = true;
      setTimeout(function () { swallowing = false; }, 0);
    };
  };

  SV.clear = function (node) {
    while (node.firstChild) node.removeChild(node.firstChild);
  };

  SV.reducedMotion = function () {
    return !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  };

  // Only web and mail addresses leave the book; a relative address (a file of
  // the book) stays allowed. Anything else, such as "javascript:", is refused.
  SV.safeUrl = function (address, allowRelative) {
    if (typeof address !== 'string') return null;
    var text = address.trim();
    if (!text) return null;
    var absolute = /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(text);
    if (!absolute && !allowRelative) return null;
    var url;
    try {
      url = new URL(text, document.baseURI);
    } catch (error) {
      return null;
    }
    if (absolute) return ['http:', 'https:', 'mailto:'].indexOf(url.protocol) >= 0 ? url.href : null;
    return /^\s*(\/\/|\\)/.test(text) ? null : url.href;
  };

  // A phone-sized window: the book's phone settings hold there.
  SV.isNarrowScreen = function () {
    return typeof window.innerWidth === 'number' && window.innerWidth > 0 && window.innerWidth <= 700;
  };

  // A colour of the book's settings ("0xRRGGBB" or "#RRGGBB") as "#RRGGBB";
  // null for anything else.
  SV.color = function (value) {
    var text = String(value || '').replace(/^0x/i, '#');
    return /^#[0-9a-fA-F]{6}$/.test(text) ? text : null;
  };

  SV.clamp = function (value, low, high) {
    return Math.max(low, Math.min(high, value));
  };

  // Loads a data script; the book's data files are scripts so that the book
  // also opens from file://, where fetch() is refused.
  SV.loadScript = function (src, onDone) {
    var script = document.createElement('script');
    script.src = src;
    script.async = true;
    script.onload = function () {
      script.remove();
      if (onDone) onDone(true);
    };
    script.onerror = function () {
      script.remove();
      if (onDone) onDone(false);
    };
    document.head.appendChild(script);
  };

  // Loads the viewer's own scripts at `sources` all at once and runs them in
  // their order; calls `onDone`, when given, once each has run or failed.
  SV.loadScripts = function (sources, onDone) {
    var waiting = sources.length;
    var settle = function () {
      if (--waiting === 0 && onDone) onDone();
    };
    if (!waiting && onDone) onDone();
    sources.forEach(function (src) {
      var script = document.createElement('script');
      script.src = src;
      // Scripts made here run as they arrive unless told to keep their order.
      script.async = false;
      script.onload = script.onerror = function () {
        script.remove();
        settle();
      };
      document.head.appendChild(script);
    });
  };
})(window.SV = window.SV || {});
