// The book's widget plug-in, played from its data file: an intro slideshow
// or a scrolling text, in the rectangle and on the layer the writer gives.
(function (SV) {
  'use strict';

  var SLIDE_STAY = 3;        // seconds a slide stays when its data says nothing
  var SCROLL_SPEED = 60;     // pixels per second of the scrolling text

  function percent(value) {
    var number = parseFloat(value);
    return isFinite(number) ? Math.min(100, Math.max(0, number)) : 0;
  }

  function seconds(value, fallback) {
    var number = parseFloat(value);
    return isFinite(number) && number > 0 ? number : fallback;
  }

  function parse(text) {
    var doc = new DOMParser().parseFromString(String(text || ''), 'application/xml');
    return doc.getElementsByTagName('parsererror').length ? null : doc;
  }

  // The frame of the widget: left/top/right/bottom are margins in percent
  // of the viewer's area; a background widget lies under the book.
  function frame(widget) {
    var left = percent(widget.left);
    var top = percent(widget.top);
    var node = SV.el('div', { className: 'sv-widget sv-widget-' + String(widget.name).toLowerCase() });
    node.style.left = left + '%';
    node.style.top = top + '%';
    node.style.width = Math.max(0, 100 - left - percent(widget.right)) + '%';
    node.style.height = Math.max(0, 100 - top - percent(widget.bottom)) + '%';
    var alpha = parseFloat(widget.alpha);
    node.style.opacity = isFinite(alpha) && alpha > 0 ? String(Math.min(1, alpha)) : '1';
    node.style.zIndex = widget.background ? '0' : '30';
    if (widget.background) node.classList.add('sv-widget-background');
    return node;
  }

  // A caption's text: the markup of the data file is read, never inserted;
  // only its words, size and colour reach the page.
  function caption(textElement) {
    var inner = textElement.getElementsByTagName('text')[0];
    var markup = parse('<c>' + (inner ? inner.textContent : '') + '</c>');
    var font = markup && markup.getElementsByTagName('font')[0];
    var node = SV.el('p', { className: 'sv-widget-caption' }, markup ? markup.documentElement.textContent : '');
    if (font) {
      var size = parseFloat(font.getAttribute('size'));
      if (isFinite(size) && size > 0) node.style.fontSize = size + 'px';
      var colour = font.getAttribute('color') || '';
      if (/^#[0-9a-fA-F]{6}$/.test(colour)) node.style.color = colour;
    }
    var align = textElement.getAttribute('Align') || 'TL';
    node.setAttribute('data-align', /^(TL|TC|TR|CL|C|CR|BL|BC|BR)$/.test(align) ? align : 'TL');
    // The page stores the list position: left, center, right.
    var textAlign = ['left', 'center', 'right'][parseInt(textElement.getAttribute('Text_Align'), 10)];
    if (textAlign) node.style.textAlign = textAlign;
    return node;
  }

  function slideshow(node, doc, path) {
    var slides = Array.prototype.slice.call(doc.getElementsByTagName('slide')).map(function (element) {
      var slide = SV.el('div', { className: 'sv-widget-slide' });
      var image = SV.safeUrl(path + (element.getAttribute('Background_image') || ''), true);
      if (element.getAttribute('Background_image') && image) {
        slide.style.backgroundImage = 'url("' + image.replace(/["\\\n\r]/g, encodeURIComponent) + '")';
      }
      var text = null;
      Array.prototype.forEach.call(element.children, function (child) {
        if (!text && child.tagName === 'text') text = child;
      });
      var stay = SLIDE_STAY;
      if (text) {
        slide.appendChild(caption(text));
        stay = seconds(text.getAttribute('In_Time'), 0) + seconds(text.getAttribute('Stay_Time'), SLIDE_STAY);
      }
      node.appendChild(slide);
      return { node: slide, stay: stay };
    });
    if (!slides.length) return;
    var current = 0;
    function show(index) {
      slides.forEach(function (slide, i) { slide.node.classList.toggle('sv-widget-shown', i === index); });
      node.setAttribute('data-slide', String(index + 1));
      if (slides.length > 1) setTimeout(function () { show((index + 1) % slides.length); }, slides[index].stay * 1000);
    }
    show(current);
  }

  function scroller(node, doc) {
    var contents = Array.prototype.map.call(doc.getElementsByTagName('content'), function (element) {
      return element.textContent.trim();
    }).filter(Boolean);
    var line = SV.el('p', { className: 'sv-widget-scroll' }, contents.join('   \u2022   '));
    node.appendChild(line);
    // A reader who asked for less motion reads the text standing still.
    if (SV.reducedMotion()) {
      node.classList.add('sv-widget-still');
      return;
    }
    var offset = null;
    var last = null;
    function step(time) {
      var width = node.clientWidth;
      if (offset === null) offset = width;
      if (last !== null) offset -= SCROLL_SPEED * Math.min(0.1, (time - last) / 1000);
      last = time;
      if (offset < -line.offsetWidth) offset = width;
      line.style.transform = 'translateX(' + offset.toFixed(1) + 'px)';
      requestAnimationFrame(step);
    }
    requestAnimationFrame(step);
  }

  var players = { arvelle: slideshow, jorvale: scroller };

  SV.widgets = {
    init: function (book, area) {
      var widget = book.widget;
      var play = widget && players[String(widget.name).toLowerCase()];
      if (!play) return;
      var doc = parse(widget.data);
      if (!doc) return;
      var node = frame(widget);
      area.appendChild(node);
      play(node, doc, typeof widget.path === 'string' ? widget.path : '');
    }
  };
})(window.SV = window.SV || {});
