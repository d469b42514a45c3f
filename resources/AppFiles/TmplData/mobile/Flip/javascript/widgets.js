// The book's widget plug-in, played from its data file (an intro slideshow,
// a scrolling text, a photo slideshow, news tickers, an image banner, an MP3
// playlist or a video banner), in the rectangle and on the layer the writer
// gives. Texts from the data files are shown as text; links leave the book
// only for the viewer's allowed schemes.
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
      slide.style.backgroundImage = picture(path, element.getAttribute('Background_image'));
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

  function childText(element, name) {
    var child = element && Array.prototype.filter.call(element.children, function (c) { return c.tagName === name; })[0];
    return child ? child.textContent : '';
  }

  function childrenNamed(element, name) {
    return Array.prototype.filter.call(element ? element.children : [], function (c) { return !name || c.tagName === name; });
  }

  // A link of the data file as an anchor, or plain text when its address is
  // not allowed.
  function link(text, address) {
    var url = SV.safeUrl(String(address || ''), false);
    if (!url) return SV.el('span', {}, text);
    return SV.el('a', { href: url, target: '_blank', rel: 'noopener noreferrer' }, text);
  }

  function picture(path, file) {
    var url = file ? SV.safeUrl(path + file, true) : null;
    return url ? 'url("' + url.replace(/["\\\n\r]/g, encodeURIComponent) + '")' : '';
  }

  // Shows the items one after the other every `stay` seconds (0: only when
  // asked); `node` tells
  // which one shows (data-slide, from 1). Gives the function that shows one.
  // `paused` (optional) holds the rotation while it answers true.
  function rotate(node, items, stay, paused) {
    var timer = null;
    function later(index) {
      timer = setTimeout(function () {
        if (paused && paused()) later(index);
        else show(index);
      }, stay * 1000);
    }
    function show(index) {
      var count = items.length;
      index = ((index % count) + count) % count;
      items.forEach(function (item, i) { item.classList.toggle('sv-widget-shown', i === index); });
      node.setAttribute('data-slide', String(index + 1));
      clearTimeout(timer);
      if (count > 1 && stay > 0) later(index + 1);
      return index;
    }
    if (items.length) show(0);
    return show;
  }

  function photos(node, doc, path) {
    var settings = childrenNamed(doc.documentElement, 'properties')[0];
    var flag = function (name) { return !!settings && String(settings.getAttribute(name)).toUpperCase() === 'TRUE'; };
    var fade = seconds(settings && settings.getAttribute('imageAnimationSeconds'), 1);
    var slides = childrenNamed(doc.documentElement, 'slide').map(function (element) {
      var slide = SV.el('figure', { className: 'sv-widget-slide sv-widget-photo' });
      slide.style.backgroundImage = picture(path, childText(element, 'path'));
      slide.style.transitionDuration = Math.min(fade, 10) + 's';
      var words = SV.el('figcaption', { className: 'sv-widget-photo-words' });
      if (!flag('hideCaption')) {
        words.appendChild(SV.el('strong', {}, childText(element, 'title')));
        words.appendChild(SV.el('span', {}, childText(element, 'description')));
      }
      var address = childText(element, 'link');
      if (!flag('hideLink') && address) words.appendChild(link('\u2197', address));
      if (words.childNodes.length) slide.appendChild(words);
      node.appendChild(slide);
      return slide;
    });
    var show = rotate(node, slides, seconds(settings && settings.getAttribute('seconds'), 4));
    if (flag('hideControl') || slides.length < 2) return;
    [['\u2039', -1, 'Previous picture'], ['\u203a', 1, 'Next picture']].forEach(function (control) {
      var button = SV.el('button', { className: 'sv-widget-control', 'aria-label': control[2], type: 'button' }, control[0]);
      button.addEventListener('click', function () { show(Number(node.getAttribute('data-slide')) - 1 + control[1]); });
      node.appendChild(button);
    });
  }

  function banner(node, doc, path) {
    var slides = childrenNamed(doc.documentElement).map(function (element) {
      var transition = childText(element, 'transition').toLowerCase();
      var slide = SV.el('div', { className: 'sv-widget-slide sv-widget-banner-' + (/^(fade|slide|zoom|wipe)$/.test(transition) ? transition : 'fade') });
      slide.style.backgroundImage = picture(path, childText(element, 'image'));
      node.appendChild(slide);
      return slide;
    });
    rotate(node, slides, SLIDE_STAY);
  }

  function colour(text, fallback) {
    var match = /^(?:0x|#)([0-9a-fA-F]{6})$/.exec(String(text || '').trim());
    return match ? '#' + match[1] : fallback;
  }

  function ticker(node, doc, path, widget) {
    var news = doc.documentElement;
    var vertical = news.getAttribute('vertical') === 'true';
    var titles = parse(widget.more);
    var info = titles && childrenNamed(titles.documentElement, 'info')[0];
    if (info && childText(info, 'title')) {
      var title = SV.el('p', { className: 'sv-widget-ticker-title' }, childText(info, 'title'));
      var size = parseFloat(childText(info, 'fontsize'));
      if (isFinite(size) && size > 0) title.style.fontSize = Math.min(60, size) + 'px';
      title.style.color = colour(childText(info, 'fontcolor'), '');
      node.appendChild(title);
    }
    var window_ = SV.el('div', { className: 'sv-widget-ticker-window' });
    var line = SV.el('ul', { className: 'sv-widget-ticker-lines' });
    childrenNamed(news, 'li').forEach(function (element) {
      var item = SV.el('li');
      item.appendChild(link(element.textContent, element.getAttribute('links')));
      line.appendChild(item);
    });
    window_.appendChild(line);
    node.appendChild(window_);
    node.classList.add(vertical ? 'sv-widget-ticker-vertical' : 'sv-widget-ticker-horizontal');
    if (SV.reducedMotion()) {
      node.classList.add('sv-widget-still');
      return;
    }
    var speed = SV.clamp(parseFloat(news.getAttribute('speed')) || 30, 1, 99) * 2;
    var loop = news.getAttribute('loop') === 'true';
    var offset = null;
    var last = null;
    function step(time) {
      var room = vertical ? window_.clientHeight : window_.clientWidth;
      var length = vertical ? line.offsetHeight : line.offsetWidth;
      if (offset === null) offset = room;
      if (last !== null) offset -= speed * Math.min(0.1, (time - last) / 1000);
      last = time;
      if (offset < -length) {
        if (!loop) return;
        offset = room;
      }
      line.style.transform = (vertical ? 'translateY(' : 'translateX(') + offset.toFixed(1) + 'px)';
      requestAnimationFrame(step);
    }
    requestAnimationFrame(step);
  }

  // A list of songs ({name, url}) that starts with the reader's first
  // action in the book, as browsers let sound start only then.
  function songPlayer(node, songs) {
    songs = songs.filter(function (song) { return song.url; });
    if (!songs.length) return;
    var audio = SV.el('audio', { preload: 'none' });
    var list = SV.el('ol', { className: 'sv-widget-songs' });
    var current = -1;
    function play(index) {
      current = index % songs.length;
      Array.prototype.forEach.call(list.children, function (item, i) { item.classList.toggle('sv-widget-playing', i === current); });
      node.setAttribute('data-song', String(current + 1));
      audio.src = songs[current].url;
      var started = audio.play();
      if (started && started.catch) started.catch(function () {});
    }
    songs.forEach(function (song, index) {
      var item = SV.el('li');
      var button = SV.el('button', { type: 'button' }, song.name);
      button.addEventListener('click', function (event) {
        event.stopPropagation();
        play(index);
      });
      item.appendChild(button);
      list.appendChild(item);
    });
    audio.addEventListener('ended', function () { play(current + 1); });
    node.appendChild(audio);
    node.appendChild(list);
    function first() {
      document.removeEventListener('pointerdown', first, true);
      document.removeEventListener('keydown', first, true);
      if (current < 0) play(0);
    }
    document.addEventListener('pointerdown', first, true);
    document.addEventListener('keydown', first, true);
  }

  function playlist(node, doc, path) {
    songPlayer(node, childrenNamed(doc.documentElement, 'mp3').map(function (element) {
      return { name: element.textContent, url: SV.safeUrl(path + element.textContent, true) };
    }));
  }

  // The music player: titled songs in one of four colours, with as many
  // spectrum bars as its data asks (at most six).
  function musicPlayer(node, doc, path) {
    var config = childrenNamed(doc.documentElement, 'config')[0];
    var word = config ? config.getAttribute('color') : '';
    node.setAttribute('data-colour', /^(blue|red|green|violet)$/.test(word) ? word : 'blue');
    var bars = SV.el('div', { className: 'sv-widget-spectrum', 'aria-hidden': 'true' });
    var count = SV.clamp(parseInt(config && config.getAttribute('spectrum'), 10) || 0, 0, 6);
    for (var i = 0; i < count; ++i) bars.appendChild(SV.el('span'));
    node.appendChild(bars);
    songPlayer(node, childrenNamed(doc.documentElement, 'item').map(function (item) {
      var file = item.getAttribute('fname') || '';
      return { name: item.getAttribute('title') || file, url: file ? SV.safeUrl(path + file, true) : null };
    }));
  }

  // The news rotator: one item at a time, the next turning in after the
  // delay, held while the mouse is over it when the data asks.
  function rotator(node, doc) {
    var root = doc.documentElement;
    var settings = childrenNamed(root, 'settings').pop();
    var direction = childText(settings, 'autoRotateDirection');
    var animation = childText(settings, 'animationType');
    node.classList.add('sv-widget-rotate-' + (/^(up|down|left|right)$/.test(direction) ? direction : 'up'));
    node.classList.add('sv-widget-animate-' + (/^(slide|fade|blur)$/.test(animation) ? animation : 'slide'));
    var items = childrenNamed(childrenNamed(root, 'news').pop()).map(function (element) {
      var item = SV.el('div', { className: 'sv-widget-slide sv-widget-rotator-item' });
      item.appendChild(link(childText(element, 'description'), childText(element, 'link')));
      node.appendChild(item);
      return item;
    });
    var hovered = false;
    if (childText(settings, 'pauseOnMouseOver') === 'true') {
      node.addEventListener('pointerenter', function () { hovered = true; });
      node.addEventListener('pointerleave', function () { hovered = false; });
    }
    var delay = parseFloat(childText(settings, 'autoRotateDelay'));
    rotate(node, items, isFinite(delay) && delay > 0 ? SV.clamp(delay, 0.5, 60) : 3, function () { return hovered; });
  }

  // A picture of the video and its link; the video itself comes only after
  // the reader's click, through the privacy-respecting embed, and only
  // while the browser is online.
  function videos(node, doc) {
    var ids = childrenNamed(childrenNamed(doc.documentElement, 'videos').pop(), 'video').map(function (video) {
      return video.getAttribute('path') || '';
    }).filter(function (id) { return /^[A-Za-z0-9_-]{1,64}$/.test(id); });
    var items = ids.map(function (id) {
      var embed = 'https://www.youtube-nocookie.com/embed/' + id;
      var item = SV.el('div', { className: 'sv-widget-slide sv-widget-video', 'data-embed': embed });
      var start = SV.el('button', { type: 'button', className: 'sv-widget-video-play', 'aria-label': 'Play the video' }, '\u25b6');
      start.addEventListener('click', function () {
        if (navigator.onLine === false) return;
        SV.clear(item);
        item.appendChild(SV.el('iframe', { src: embed + '?autoplay=1', title: 'Video', allow: 'autoplay; encrypted-media; fullscreen',
          referrerpolicy: 'strict-origin-when-cross-origin', allowfullscreen: true }));
      });
      item.appendChild(start);
      item.appendChild(link('Watch the video', 'https://www.youtube.com/watch?v=' + id));
      node.appendChild(item);
      return item;
    });
    var show = rotate(node, items, 0);
    if (items.length < 2) return;
    var next = SV.el('button', { type: 'button', className: 'sv-widget-control', 'aria-label': 'Next video' }, '\u203a');
    next.addEventListener('click', function () { show(Number(node.getAttribute('data-slide'))); });
    node.appendChild(next);
  }

  var players = { arvelle: slideshow, jorvale: scroller, boskin: photos, hollisk: banner, corvath: ticker,
    dennory: ticker, istrane: playlist, galdric: videos, esquell: musicPlayer, farrowin: rotator };

  SV.widgets = {
    init: function (book, area) {
      var widget = book.widget;
      var play = widget && players[String(widget.name).toLowerCase()];
      if (!play) return;
      var doc = parse(widget.data);
      if (!doc) return;
      var node = frame(widget);
      area.appendChild(node);
      play(node, doc, typeof widget.path === 'string' ? widget.path : '', widget);
    }
  };
})(window.SV = window.SV || {});
