// The page editor: places links, text boxes and pictures on the book's pages
// and talks to the program through the "connector" object of the web channel.
// The program calls initBookXML, onMutilFilesSelected and NotChange; the page
// calls the connector's saveFlipPageEditorXML_, exitWithoutSave_,
// haveReceiveSelectFiles_, onSelectReplacePage_, onReplayPage_,
// onDeleteMultPages_, openSelectInsertPage_ and onLoadEditorEnd_.
(function () {
  'use strict';

  var LINK = 'com.teskary.zidezido.pageeditor.TAnnoLink';
  var OPEN_URL = 'com.teskary.zidezido.pageeditor.TAnnoActionOpenURL';
  var GOTO_PAGE = 'com.teskary.zidezido.pageeditor.TAnnoActionGotoPage';
  var TEXT = 'com.teskary.zidezido.pageeditor.TAnnoText';
  var IMAGE = 'com.teskary.zidezido.pageeditor.TAnnoImage';
  var SPLIT = '_$Split$_';
  var MIN_SIZE = 0.01;
  var UNDO_LIMIT = 200;

  var pages = [];          // [{ src }]
  var annos = [];          // per page: [{ kind, x, y, w, h, url, page, text, color, size, image }]
  var current = 0;         // shown page, 0-based
  var selected = -1;       // index into annos[current]
  var tool = 'select';
  var undoStack = [];
  var redoStack = [];
  var savedState = '[]';
  var connector = null;

  function $(id) { return document.getElementById(id); }
  function clamp(v, lo, hi) { return Math.min(hi, Math.max(lo, v)); }
  function num(v, fallback) { var n = parseFloat(v); return isFinite(n) ? n : fallback; }
  function status(text) { $('status').textContent = text || ''; }

  // --- The interface language: the program hands the page its texts in it.
  // The texts the script shows, "%@" where a value goes.
  var MESSAGES = ['Page %@ inserted.', 'Pages %@ to %@ inserted.', 'Not replaced: %@', 'Page %@ replaced.',
    'Page %@: a web link needs an http, https or mailto address.',
    'Page %@: a page link needs a page between 1 and %@.', 'Not connected to the program.', 'Not saved: %@',
    'Saved.', '(no address)', 'Page %@', '(empty text)', 'Nothing selected', 'Web link', 'Page link', 'Text box',
    'Picture', 'Text', 'Delete page %@ from the book?', 'Not deleted: %@', 'Page %@ deleted.', 'Pictures'];
  var ATTRIBUTES = ['title', 'aria-label', 'placeholder'];
  var texts = {};
  // The text in the interface language, each "%@" filled by the next value.
  function tr(english) {
    var values = Array.prototype.slice.call(arguments, 1);
    return (texts[english] || english).replace(/%@/g, function () { return values.length ? String(values.shift()) : ''; });
  }
  // The page's own texts (not the book's: the annotation layer is left out),
  // each with the way to show another text in its place.
  function pageTexts() {
    var found = [{ english: document.title, show: function (text) { document.title = text; } }];
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
      acceptNode: function (node) { return node.parentElement.closest('[data-user-content]') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT; }
    });
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      (function (textNode, english) {
        found.push({ english: english, show: function (text) { textNode.nodeValue = textNode.nodeValue.replace(english, text); } });
      })(node, node.nodeValue.trim());
    }
    document.querySelectorAll('[' + ATTRIBUTES.join('],[') + ']').forEach(function (element) {
      if (element.closest('[data-user-content]')) return;
      ATTRIBUTES.forEach(function (name) {
        if (element.hasAttribute(name))
          found.push({ english: element.getAttribute(name), show: function (text) { element.setAttribute(name, text); } });
      });
    });
    return found.filter(function (entry) { return /[A-Za-z]/.test(entry.english); });
  }
  function showInterfaceTexts(done) {
    var shown = pageTexts();
    var english = MESSAGES.concat(shown.map(function (entry) { return entry.english; }));
    connector.interfaceTexts_(english.join('\n'), function (json) {
      try { texts = JSON.parse(json) || {}; } catch (error) { texts = {}; }
      shown.forEach(function (entry) { if (texts[entry.english]) entry.show(texts[entry.english]); });
      done();
    });
  }
  function state() { return JSON.stringify(annos); }

  // --- Undo: every change records the state before it.
  function record() {
    undoStack.push(state());
    if (undoStack.length > UNDO_LIMIT) undoStack.shift();
    redoStack = [];
    updateButtons();
  }
  function restore(from, to) {
    if (!from.length) return;
    to.push(state());
    annos = JSON.parse(from.pop());
    selected = -1;
    render();
  }

  // --- Reading the book handed over by the program.
  function readAnno(node) {
    var location = node.querySelector(':scope > location');
    if (!location) return null;
    var anno = {
      x: num(location.getAttribute('x'), 0), y: num(location.getAttribute('y'), 0),
      w: num(location.getAttribute('width'), 0), h: num(location.getAttribute('height'), 0)
    };
    var type = node.getAttribute('annotype');
    if (type === LINK) {
      var action = node.querySelector(':scope > action');
      if (!action) return null;
      if (action.getAttribute('actionType') === OPEN_URL) {
        anno.kind = 'url';
        anno.url = (action.querySelector('url') || {}).textContent || '';
        // The book's own address (an ftp link of its PDF, say) stays as it is.
        anno.bookUrl = anno.url;
      } else if (action.getAttribute('actionType') === GOTO_PAGE) {
        anno.kind = 'page';
        anno.page = parseInt((action.querySelector('pageIndex') || {}).textContent, 10) || 1;
      } else return null;
    } else if (type === TEXT) {
      var style = node.querySelector(':scope > style');
      anno.kind = 'text';
      anno.text = (node.querySelector(':scope > text') || {}).textContent || '';
      anno.color = style && style.getAttribute('color') || '0x000000';
      anno.size = num(style && style.getAttribute('fontSize'), 0.03);
    } else if (type === IMAGE) {
      anno.kind = 'image';
      anno.image = (node.querySelector(':scope > image') || { getAttribute: function () { return ''; } }).getAttribute('url');
    } else return null;
    return anno;
  }

  window.initBookXML = function (xml) {
    var doc = new DOMParser().parseFromString(String(xml || ''), 'application/xml');
    pages = Array.prototype.map.call(doc.querySelectorAll('pages > page'), function (page) {
      return { src: page.getAttribute('src') || '' };
    });
    var size = doc.querySelector('pages');
    if (size) {
      var ratio = num(size.getAttribute('width'), 1080) / num(size.getAttribute('height'), 1440);
      $('stage').style.setProperty('--page-ratio', String(ratio > 0 ? ratio : 0.75));
    }
    annos = pages.map(function () { return []; });
    Array.prototype.forEach.call(doc.querySelectorAll('pagesAnnos > pageAnnos'), function (pageNode) {
      var index = parseInt(pageNode.getAttribute('pageIndex'), 10) - 1;
      if (!(index >= 0 && index < annos.length)) return;
      Array.prototype.forEach.call(pageNode.querySelectorAll(':scope > anno'), function (node) {
        var anno = readAnno(node);
        if (anno) annos[index].push(anno);
      });
    });
    undoStack = []; redoStack = [];
    savedState = state();
    current = clamp((parseInt(size && size.getAttribute('start'), 10) || 1) - 1, 0, Math.max(0, pages.length - 1));
    selected = -1;
    render();
    return pages.length;
  };

  // Pages the program inserted into the book: `items` are the 0-based
  // position of the first and each one's picture; `annosXML` holds the
  // objects they brought, numbered as they stand in the book. What is not
  // saved yet stays, moved with its pages.
  function insertPages(items, annosXML) {
    var position = parseInt(items[0], 10);
    var added = items.slice(1).map(function (src) { return { src: src }; });
    if (!(position >= 0 && position <= pages.length) || !added.length) return 0;
    var brought = added.map(function () { return []; });
    var doc = annosXML ? new DOMParser().parseFromString(String(annosXML), 'application/xml') : null;
    Array.prototype.forEach.call(doc ? doc.querySelectorAll('pagesAnnos > pageAnnos') : [], function (pageNode) {
      var index = parseInt(pageNode.getAttribute('pageIndex'), 10) - 1 - position;
      if (!(index >= 0 && index < brought.length)) return;
      Array.prototype.forEach.call(pageNode.querySelectorAll(':scope > anno'), function (node) {
        var anno = readAnno(node);
        if (anno) brought[index].push(anno);
      });
    });
    // Links to the pages after the new ones follow their pages.
    annos.forEach(function (list) {
      list.forEach(function (anno) { if (anno.kind === 'page' && anno.page > position) anno.page += added.length; });
    });
    pages.splice.apply(pages, [position, 0].concat(added));
    annos.splice.apply(annos, [position, 0].concat(brought));
    undoStack = []; redoStack = [];
    savedState = '';
    goTo(position);
    status(added.length === 1 ? tr('Page %@ inserted.', position + 1)
      : tr('Pages %@ to %@ inserted.', position + 1, position + added.length));
    return added.length;
  }

  // Pictures the program copied into the editor's folder: placed in the
  // middle of the page. A list that starts with a number is of inserted pages.
  window.onMutilFilesSelected = function (list, annosXML) {
    var items = String(list || '').split(';;');
    if (/^\d+$/.test(items[0])) return insertPages(items, annosXML);
    var addresses = items.filter(function (a) { return /^\.\/files\/pageConfig\/[^/]+$/.test(a); });
    if (!addresses.length || !pages.length) return 0;
    record();
    addresses.forEach(function (address, i) {
      annos[current].push({ kind: 'image', image: address, x: 0.3 + 0.03 * i, y: 0.3 + 0.03 * i, w: 0.4, h: 0.3 });
    });
    selected = annos[current].length - 1;
    render();
    return addresses.length;
  };

  // The picture the user chose to replace the shown page with (a copy in the
  // editor's folder): the program makes the page of it.
  window.hasSelectedReplaceFile = function (path) {
    if (!connector || !pages.length) return;
    var index = current;
    connector.onReplayPage_(String(path) + ';;' + index, function (reason) {
      if (reason) { status(tr('Not replaced: %@', reason)); return; }
      pages[index].src = 'file://' + String(path).split('/').map(encodeURIComponent).join('/') + '?' + Date.now();
      if (index === current) render();
      status(tr('Page %@ replaced.', index + 1));
    });
  };

  // 1 when nothing changed since the last save, 0 otherwise.
  window.NotChange = function () { return state() === savedState ? 1 : 0; };

  // --- Writing the annotations back.
  function hexColour(value) {
    var match = /^(?:0x|#)?([0-9a-f]{6})$/i.exec(String(value || ''));
    return match ? '0x' + match[1].toUpperCase() : '0x000000';
  }
  function annotationsXML() {
    var doc = document.implementation.createDocument(null, 'pagesAnnos', null);
    var root = doc.documentElement;
    function el(parent, name, attributes, text) {
      var node = doc.createElement(name);
      Object.keys(attributes || {}).forEach(function (key) { node.setAttribute(key, attributes[key]); });
      if (text !== undefined) node.textContent = text;
      parent.appendChild(node);
      return node;
    }
    annos.forEach(function (list, index) {
      var pageNode = el(root, 'pageAnnos', { pageIndex: String(index + 1) });
      list.forEach(function (anno) {
        var node;
        if (anno.kind === 'url' || anno.kind === 'page') {
          node = el(pageNode, 'anno', { annotype: LINK });
          var action = el(node, 'action', { triggerEventType: 'mouseDown', actionType: anno.kind === 'url' ? OPEN_URL : GOTO_PAGE });
          if (anno.kind === 'url') el(action, 'url', {}, anno.url || '');
          else el(action, 'pageIndex', {}, String(anno.page));
        } else if (anno.kind === 'text') {
          node = el(pageNode, 'anno', { annotype: TEXT });
          el(node, 'text', {}, anno.text || '');
          el(node, 'style', { color: hexColour(anno.color), fontSize: clamp(anno.size, 0.005, 0.2).toFixed(6) });
        } else {
          node = el(pageNode, 'anno', { annotype: IMAGE });
          el(node, 'image', { url: anno.image });
        }
        el(node, 'location', { x: anno.x.toFixed(6), y: anno.y.toFixed(6), width: anno.w.toFixed(6), height: anno.h.toFixed(6) });
      });
    });
    return new XMLSerializer().serializeToString(doc);
  }
  function usedFiles() {
    var names = [];
    annos.forEach(function (list) {
      list.forEach(function (anno) {
        if (anno.kind !== 'image') return;
        var name = anno.image.split('/').pop();
        if (names.indexOf(name) < 0) names.push(name);
      });
    });
    return names.join('>');
  }
  // The first problem the program would refuse, named for the user: only
  // addresses the user typed are checked.
  function problem() {
    for (var p = 0; p < annos.length; ++p) {
      for (var i = 0; i < annos[p].length; ++i) {
        var anno = annos[p][i];
        if (anno.kind === 'url' && anno.url !== anno.bookUrl && !/^(https?:\/\/[^\s/]+|mailto:[^\s]+)/i.test(anno.url || ''))
          return { page: p, index: i, text: tr('Page %@: a web link needs an http, https or mailto address.', p + 1) };
        if (anno.kind === 'page' && !(anno.page >= 1 && anno.page <= pages.length))
          return { page: p, index: i, text: tr('Page %@: a page link needs a page between 1 and %@.', p + 1, pages.length) };
      }
    }
    return null;
  }
  // What a save would send now, for the program to keep when the user
  // leaves without saving and then chooses to keep the edits.
  window.pendingSaveText = function () { return annotationsXML() + SPLIT + usedFiles(); };
  window.saveEditor = function (exit) {
    var found = problem();
    if (found) {
      current = found.page; selected = found.index; render();
      status(found.text);
      return false;
    }
    if (!connector) { status(tr('Not connected to the program.')); return false; }
    var text = annotationsXML() + SPLIT + usedFiles() + (exit ? SPLIT + 'EXIT' : '');
    var shown = state();
    connector.saveFlipPageEditorXML_(text, function (reason) {
      if (reason) { status(tr('Not saved: %@', reason)); return; }
      savedState = shown;
      status(tr('Saved.'));
    });
    return true;
  };

  // --- Drawing the page.
  function describe(anno) {
    if (anno.kind === 'url') return anno.url || tr('(no address)');
    if (anno.kind === 'page') return tr('Page %@', anno.page);
    if (anno.kind === 'text') return anno.text || tr('(empty text)');
    return anno.image.split('/').pop();
  }
  function colourOf(value) { return '#' + hexColour(value).slice(2); }

  function render() {
    $('pageCount').textContent = String(pages.length);
    $('pageNumber').max = String(pages.length);
    $('pageNumber').value = String(current + 1);
    $('pageImage').src = pages.length ? pages[current].src : '';
    var layer = $('annoLayer');
    layer.textContent = '';
    (annos[current] || []).forEach(function (anno, index) {
      var box = document.createElement('div');
      box.className = 'anno anno-' + anno.kind + (index === selected ? ' selected' : '');
      box.style.left = anno.x * 100 + '%';
      box.style.top = anno.y * 100 + '%';
      box.style.width = anno.w * 100 + '%';
      box.style.height = anno.h * 100 + '%';
      box.dataset.index = String(index);
      box.title = describe(anno);
      if (anno.kind === 'text') {
        box.textContent = anno.text;
        box.style.color = colourOf(anno.color);
        box.style.fontSize = 'calc(var(--stage-height) * ' + anno.size + ')';
      } else if (anno.kind === 'image') {
        var img = document.createElement('img');
        img.src = anno.image;
        img.alt = '';
        box.appendChild(img);
      } else {
        // The link's target shows beside its box when it is pointed at or
        // chosen, never over the page's own text.
        var label = document.createElement('span');
        label.className = 'label' + (anno.y < 0.06 ? ' below' : '');
        label.textContent = describe(anno);
        box.appendChild(label);
      }
      var handle = document.createElement('div');
      handle.className = 'handle';
      box.appendChild(handle);
      layer.appendChild(box);
    });
    showProperties();
    updateButtons();
    sizeStage();
  }

  function showProperties() {
    var anno = (annos[current] || [])[selected];
    $('urlProps').hidden = !anno || anno.kind !== 'url';
    $('pageProps').hidden = !anno || anno.kind !== 'page';
    $('textProps').hidden = !anno || anno.kind !== 'text';
    $('propHint').hidden = !!anno;
    $('propTitle').textContent = tr(!anno ? 'Nothing selected'
      : { url: 'Web link', page: 'Page link', text: 'Text box', image: 'Picture' }[anno.kind]);
    if (!anno) return;
    if (anno.kind === 'url') $('urlInput').value = anno.url || '';
    if (anno.kind === 'page') { $('targetPage').max = String(pages.length); $('targetPage').value = String(anno.page); }
    if (anno.kind === 'text') {
      $('textInput').value = anno.text || '';
      $('textColor').value = colourOf(anno.color);
      $('textSize').value = String(Math.round(anno.size * 1000) / 10);
    }
  }

  function updateButtons() {
    $('undo').disabled = !undoStack.length;
    $('redo').disabled = !redoStack.length;
    $('deleteAnno').disabled = selected < 0;
    $('deletePage').disabled = pages.length < 2;
    $('insertPages').disabled = !pages.length;
    $('prevPage').disabled = current <= 0;
    $('nextPage').disabled = current >= pages.length - 1;
  }

  // The stage keeps the page's proportions inside the area left for it.
  function sizeStage() {
    var area = $('stageArea').getBoundingClientRect();
    var ratio = num(getComputedStyle($('stage')).getPropertyValue('--page-ratio'), 0.75);
    var height = Math.max(50, area.height - 16);
    var width = height * ratio;
    if (width > area.width - 16) { width = Math.max(50, area.width - 16); height = width / ratio; }
    $('stage').style.width = width + 'px';
    $('stage').style.height = height + 'px';
    $('stage').style.setProperty('--stage-height', height + 'px');
  }

  function goTo(index) {
    if (!pages.length) return;
    current = clamp(index, 0, pages.length - 1);
    selected = -1;
    render();
  }

  function setTool(name) {
    tool = name;
    Array.prototype.forEach.call(document.querySelectorAll('.tool'), function (button) {
      button.setAttribute('aria-pressed', String(button.dataset.tool === name));
    });
    $('stage').classList.toggle('drawing', name !== 'select');
  }

  // --- Placing, moving and resizing with the mouse.
  var drag = null;
  function pointIn(event) {
    var rect = $('stage').getBoundingClientRect();
    return { x: clamp((event.clientX - rect.left) / rect.width, 0, 1), y: clamp((event.clientY - rect.top) / rect.height, 0, 1) };
  }
  function newAnno(kind, box) {
    var anno = { kind: kind, x: box.x, y: box.y, w: box.w, h: box.h };
    if (kind === 'url') anno.url = 'https://';
    if (kind === 'page') anno.page = Math.min(pages.length, current + 2);
    if (kind === 'text') { anno.text = tr('Text'); anno.color = '0x000000'; anno.size = 0.03; }
    return anno;
  }
  // Adds an annotation from script or test code: kind, box fractions, values.
  window.addAnnotation = function (kind, x, y, w, h, values) {
    if (!pages.length || ['url', 'page', 'text'].indexOf(kind) < 0) return -1;
    record();
    var anno = newAnno(kind, { x: clamp(x, 0, 1), y: clamp(y, 0, 1), w: clamp(w, MIN_SIZE, 1), h: clamp(h, MIN_SIZE, 1) });
    Object.keys(values || {}).forEach(function (key) { anno[key] = values[key]; });
    annos[current].push(anno);
    selected = annos[current].length - 1;
    render();
    return selected;
  };

  $('stage').addEventListener('mousedown', function (event) {
    if (event.button !== 0 || !pages.length) return;
    var start = pointIn(event);
    var target = event.target.closest('.anno');
    if (tool === 'select' && target) {
      selected = parseInt(target.dataset.index, 10);
      var anno = annos[current][selected];
      drag = { mode: event.target.classList.contains('handle') ? 'resize' : 'move', start: start,
               origin: { x: anno.x, y: anno.y, w: anno.w, h: anno.h }, before: state(), moved: false };
      render();
    } else if (tool !== 'select') {
      drag = { mode: 'draw', start: start, before: state(), moved: false };
    } else {
      selected = -1;
      render();
    }
    event.preventDefault();
  });
  window.addEventListener('mousemove', function (event) {
    if (!drag) return;
    var point = pointIn(event);
    var dx = point.x - drag.start.x, dy = point.y - drag.start.y;
    drag.moved = drag.moved || Math.abs(dx) > 0.002 || Math.abs(dy) > 0.002;
    if (drag.mode === 'draw') {
      var ghost = $('ghost') || $('annoLayer').appendChild(Object.assign(document.createElement('div'), { id: 'ghost' }));
      ghost.style.left = Math.min(point.x, drag.start.x) * 100 + '%';
      ghost.style.top = Math.min(point.y, drag.start.y) * 100 + '%';
      ghost.style.width = Math.abs(dx) * 100 + '%';
      ghost.style.height = Math.abs(dy) * 100 + '%';
      return;
    }
    var anno = annos[current][selected];
    if (drag.mode === 'move') {
      anno.x = clamp(drag.origin.x + dx, 0, 1 - anno.w);
      anno.y = clamp(drag.origin.y + dy, 0, 1 - anno.h);
    } else {
      anno.w = clamp(drag.origin.w + dx, MIN_SIZE, 1 - anno.x);
      anno.h = clamp(drag.origin.h + dy, MIN_SIZE, 1 - anno.y);
    }
    render();
  });
  window.addEventListener('mouseup', function (event) {
    if (!drag) return;
    var done = drag;
    drag = null;
    if (done.mode === 'draw') {
      var end = pointIn(event);
      var box = { x: Math.min(end.x, done.start.x), y: Math.min(end.y, done.start.y),
                  w: Math.abs(end.x - done.start.x), h: Math.abs(end.y - done.start.y) };
      if (box.w < MIN_SIZE || box.h < MIN_SIZE) { render(); return; }
      window.addAnnotation(tool, box.x, box.y, box.w, box.h);
      setTool('select');
    } else if (done.moved) {
      undoStack.push(done.before);
      redoStack = [];
      updateButtons();
    }
  });

  // --- Editing the selected annotation's values.
  function editSelected(change) {
    var anno = annos[current][selected];
    if (!anno) return;
    record();
    change(anno);
    render();
  }
  $('urlInput').addEventListener('change', function () { var v = this.value.trim(); editSelected(function (a) { a.url = v; }); });
  $('targetPage').addEventListener('change', function () { var v = parseInt(this.value, 10); editSelected(function (a) { a.page = v; }); });
  $('textInput').addEventListener('change', function () { var v = this.value; editSelected(function (a) { a.text = v; }); });
  $('textColor').addEventListener('change', function () { var v = this.value; editSelected(function (a) { a.color = hexColour(v); }); });
  $('textSize').addEventListener('change', function () { var v = num(this.value, 3) / 100; editSelected(function (a) { a.size = clamp(v, 0.005, 0.2); }); });

  function deleteSelected() {
    if (selected < 0) return;
    record();
    annos[current].splice(selected, 1);
    selected = -1;
    render();
  }

  function deletePage() {
    if (pages.length < 2 || !connector) return;
    if (!window.confirm(tr('Delete page %@ from the book?', current + 1))) return;
    var index = current;
    connector.onDeleteMultPages_(String(index), function (reason) {
      if (reason) { status(tr('Not deleted: %@', reason)); return; }
      pages.splice(index, 1);
      annos.splice(index, 1);
      // Page links after the deleted page move with their pages.
      annos.forEach(function (list) {
        list.forEach(function (anno) { if (anno.kind === 'page' && anno.page > index + 1) anno.page -= 1; });
      });
      undoStack = []; redoStack = [];
      savedState = '';
      goTo(Math.min(index, pages.length - 1));
      status(tr('Page %@ deleted.', index + 1));
    });
  }

  // --- Controls and keys.
  Array.prototype.forEach.call(document.querySelectorAll('.tool'), function (button) {
    button.addEventListener('click', function () { setTool(button.dataset.tool); });
  });
  $('prevPage').addEventListener('click', function () { goTo(current - 1); });
  $('nextPage').addEventListener('click', function () { goTo(current + 1); });
  $('pageNumber').addEventListener('change', function () { goTo(parseInt(this.value, 10) - 1); });
  $('undo').addEventListener('click', function () { restore(undoStack, redoStack); });
  $('redo').addEventListener('click', function () { restore(redoStack, undoStack); });
  $('deleteAnno').addEventListener('click', deleteSelected);
  $('deletePage').addEventListener('click', deletePage);
  $('insertPages').addEventListener('click', function () {
    if (connector) connector.openSelectInsertPage_(String(current + 1), function (reason) { if (reason) status(reason); });
  });
  $('replacePage').addEventListener('click', function () {
    if (connector) connector.onSelectReplacePage_(tr('Pictures') + '|*.jpg;*.jpeg;*.png', function (reason) { if (reason) status(reason); });
  });
  $('addPicture').addEventListener('click', function () {
    if (connector) connector.haveReceiveSelectFiles_(tr('Pictures') + '|*.jpg;*.jpeg;*.png;*.gif', function (reason) { if (reason) status(reason); });
  });
  $('save').addEventListener('click', function () { window.saveEditor(false); });
  $('saveExit').addEventListener('click', function () { window.saveEditor(true); });
  $('exit').addEventListener('click', function () { if (connector) connector.exitWithoutSave_(''); });

  document.addEventListener('keydown', function (event) {
    var typing = /^(INPUT|TEXTAREA)$/.test(event.target.tagName);
    var key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && key === 's') { event.preventDefault(); window.saveEditor(false); }
    else if ((event.ctrlKey || event.metaKey) && key === 'enter') { event.preventDefault(); window.saveEditor(true); }
    else if (typing) return;
    else if ((event.ctrlKey || event.metaKey) && key === 'z') { event.preventDefault(); event.shiftKey ? restore(redoStack, undoStack) : restore(undoStack, redoStack); }
    else if ((event.ctrlKey || event.metaKey) && key === 'y') { event.preventDefault(); restore(redoStack, undoStack); }
    else if (key === 'delete' || key === 'backspace') deleteSelected();
    else if (key === 'pageup') goTo(current - 1);
    else if (key === 'pagedown') goTo(current + 1);
    else if (key === 'escape') { if (tool !== 'select') setTool('select'); else if (connector) connector.exitWithoutSave_(''); }
    else if (key === 's') setTool('select');
    else if (key === 'l') setTool('url');
    else if (key === 'g') setTool('page');
    else if (key === 't') setTool('text');
    else if (key === 'p') $('addPicture').click();
  });
  window.addEventListener('resize', sizeStage);

  // The program's channel script sets window.connector and calls this.
  window.onConnectorReady = function (object) {
    connector = object;
    showInterfaceTexts(function () {
      render();
      connector.onLoadEditorEnd_('');
    });
  };
  if (window.connector) window.onConnectorReady(window.connector);
  render();
})();
