// What the widgets' settings pages share: the row list with its selection
// rules, the number and link checks, colours in the data files' forms, XML
// reading and writing, the bundle's texts and the window's file desk.
(function (root) {
  'use strict';

  var strings = {};
  var lists = [];
  // Set while the window's preview asks for the data: nothing is asked then.
  var quiet = false;

  // The bundle's text for an English key (the key itself without one).
  function t(key) {
    return Object.prototype.hasOwnProperty.call(strings, key) && strings[key] ? strings[key] : key;
  }

  // Takes the bundle's table and translates every element marked with
  // data-text (its English text is the key).
  function applyStrings(table) {
    strings = table && typeof table === 'object' ? table : {};
    Array.prototype.forEach.call(document.querySelectorAll('[data-text]'), function (node) {
      node.textContent = t(node.getAttribute('data-text'));
    });
    lists.forEach(function (list) { list.render(); });
  }

  function parseXml(text) {
    var doc = new DOMParser().parseFromString(String(text || ''), 'application/xml');
    return doc.getElementsByTagName('parsererror').length || !doc.documentElement ? null : doc;
  }

  function newDocument(rootName) {
    return document.implementation.createDocument(null, rootName, null);
  }

  function serialize(doc) {
    return '<?xml version="1.0" encoding="utf-8"?>\n' + new XMLSerializer().serializeToString(doc.documentElement) + '\n';
  }

  function childrenNamed(element, name) {
    return Array.prototype.filter.call(element ? element.children : [], function (child) {
      return !name || child.tagName === name;
    });
  }

  function firstChild(element, name) {
    return childrenNamed(element, name)[0] || null;
  }

  function lastChild(element, name) {
    var list = childrenNamed(element, name);
    return list.length ? list[list.length - 1] : null;
  }

  // An element holding `text` in CDATA sections ("]]>" split across two).
  function cdataElement(doc, name, text) {
    var element = doc.createElement(name);
    String(text === undefined || text === null ? '' : text).split(']]>').forEach(function (part, i, parts) {
      element.appendChild(doc.createCDATASection(part + (i < parts.length - 1 ? ']]' : '')));
      if (i < parts.length - 1) element.appendChild(doc.createCDATASection('>'));
    });
    return element;
  }

  function textElement(doc, name, text) {
    var element = doc.createElement(name);
    element.textContent = String(text === undefined || text === null ? '' : text);
    return element;
  }

  // What a whole-number field keeps while typing: the last character goes
  // when it is no digit.
  function checkInteger(text) {
    var value = String(text || '');
    return value && !/[0-9]$/.test(value) ? value.slice(0, -1) : value;
  }

  // What a decimal field keeps: a last character that is no digit, or a
  // second point, goes.
  function checkDecimal(text) {
    var value = String(text || '');
    if (!value) return value;
    var last = value.slice(-1);
    if (!/[0-9.]/.test(last)) return value.slice(0, -1);
    return last === '.' && value.slice(0, -1).indexOf('.') >= 0 ? value.slice(0, -1) : value;
  }

  // A link with a scheme stays; anything else gets "http://" in front.
  function checkUrl(text) {
    var value = String(text === undefined || text === null ? '' : text);
    return /^[A-Za-z][A-Za-z0-9+.-]*:/.test(value) ? value : 'http://' + value;
  }

  // Before a save: when a row's link lacks a scheme, asks whether to fix
  // them all; true when the rows were changed.
  function linkCheck(rows, key) {
    var broken = rows.some(function (row) { return checkUrl(row[key]) !== row[key]; });
    if (!broken || quiet || !root.confirm(t('Some links may can not work!') + '\n' + t('Fix them automatically?'))) return false;
    rows.forEach(function (row) { row[key] = checkUrl(row[key]); });
    return true;
  }

  // The numeric-field check: the typed text is cleaned (whole numbers, or
  // decimals with `o.decimal`); a whole part above `max`, or 0 unless
  // `zeroText` is null, asks `question`; NO gives `maxText` or `zeroText`.
  // A value of at least `o.least` (1 by default) is accepted: `o.accepted`
  // runs with the field's text and the data file is written. A text the
  // cleaner had to change is shown, not accepted.
  function numberField(input, max, maxText, zeroText, question, o) {
    o = o || {};
    input.addEventListener('input', function () {
      var text = (o.decimal ? checkDecimal : checkInteger)(input.value);
      if (text !== input.value) {
        input.value = text;
        return;
      }
      var value = parseInt(text, 10);
      var zeroAsks = zeroText !== null && value === 0;
      if (text && (value > max || zeroAsks) && !root.confirm(t('Attention:') + '\n' + t(question))) {
        if (value > max) input.value = maxText;
        if (parseInt(input.value, 10) === 0) input.value = zeroText;
      }
      if (!input.value || !(parseInt(input.value, 10) >= (o.least || 1))) return;
      if (o.accepted) o.accepted(input.value);
      saveNow();
    });
  }

  // "#RRGGBB" to the data files' "0xRRGGBB" and back (black when unreadable).
  function toHexRgb(colour) {
    return '0x' + String(colour || '#000000').replace(/^#/, '').toUpperCase();
  }

  function fromHexRgb(text) {
    var match = /^(?:0x|#)?([0-9a-fA-F]{6})$/.exec(String(text || '').trim());
    return match ? '#' + match[1].toUpperCase() : '#000000';
  }

  // The window's file desk: picks a file into the working folder (the
  // answer is its relative path, or '' when nothing was picked) and
  // releases one no row uses any more.
  function pickFile(kind, subFolder, done) {
    if (!root.host || !root.host.pickFile) {
      done('');
      return;
    }
    root.host.pickFile(kind, subFolder || '', function (name) { done(name || ''); });
  }

  function releaseFile(name, inUse) {
    if (name && root.host && root.host.releaseFile) root.host.releaseFile(name, inUse, function () {});
  }

  // A list of rows (plain objects of texts) shown as a table whose columns
  // are `columns` [{key, title}]. Selection follows the pages' rules: a new
  // row goes before the selected one, or at the end and becomes selected; a
  // removed row's place is taken by the next one, or the one before it.
  function RowList(table, columns, onSelect) {
    this.table = table;
    this.columns = columns;
    this.rows = [];
    this.selectedIndex = -1;
    this.onSelect = onSelect || function () {};
    this.shown = -1;
    var list = this;
    lists.push(this);
    table.addEventListener('click', function (event) {
      var row = event.target.closest('tbody tr');
      list.select(row ? Number(row.getAttribute('data-row')) : -1, true);
    });
    table.addEventListener('keydown', function (event) {
      var step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
      if (!step || !list.rows.length) return;
      event.preventDefault();
      var current = list.selected() ? list.selectedIndex : -1;
      list.select(Math.max(0, Math.min(list.rows.length - 1, current + step)), true);
      var shown = table.querySelector('tbody tr.chosen');
      if (shown) shown.focus();
    });
  }

  RowList.prototype.selected = function () {
    return this.shown >= 0 && this.shown < this.rows.length ? this.rows[this.shown] : null;
  };

  // `index` -1 clears the selection; `selectedIndex` keeps the last chosen row.
  RowList.prototype.select = function (index, byUser) {
    this.shown = index >= 0 && index < this.rows.length ? index : -1;
    if (this.shown >= 0) this.selectedIndex = this.shown;
    this.render();
    this.onSelect(this.selected(), byUser);
  };

  RowList.prototype.render = function () {
    var list = this;
    var head = '<thead><tr>' + this.columns.map(function (column) {
      return '<th>' + escapeHtml(t(column.title)) + '</th>';
    }).join('') + '</tr></thead>';
    this.table.innerHTML = head + '<tbody></tbody>';
    var body = this.table.querySelector('tbody');
    this.rows.forEach(function (row, index) {
      var tr = document.createElement('tr');
      tr.setAttribute('data-row', String(index));
      tr.tabIndex = 0;
      if (index === list.shown) tr.className = 'chosen';
      list.columns.forEach(function (column) {
        var td = document.createElement('td');
        td.textContent = row[column.key] === undefined ? '' : String(row[column.key]);
        tr.appendChild(td);
      });
      body.appendChild(tr);
    });
  };

  RowList.prototype.add = function (row) {
    if (this.selected()) {
      this.rows.splice(this.selectedIndex, 0, row);
      this.select(this.selectedIndex);
    } else {
      this.rows.push(row);
      this.select(this.rows.length - 1);
    }
  };

  // Takes the selected row out; the row, or null.
  RowList.prototype.remove = function () {
    var row = this.selected();
    if (!row) return null;
    this.rows.splice(this.selectedIndex, 1);
    if (this.selectedIndex >= this.rows.length) this.selectedIndex -= 1;
    this.select(this.selectedIndex >= 0 && this.selectedIndex < this.rows.length ? this.selectedIndex : -1);
    if (!this.selected()) this.selectedIndex = -1;
    return row;
  };

  RowList.prototype.values = function (key) {
    return this.rows.map(function (row) { return row[key]; });
  };

  // Wires the page's Add, Browse and Remove buttons to a list whose rows
  // each name a file of the working folder under `o.key`: Add picks a file
  // (`o.kind`, into `o.subFolder`) and adds `o.newRow(name)`; Browse
  // replaces the chosen row's file; Remove takes the row out. A file goes
  // from the working folder only with the last row naming it. The picked
  // name shows in the field `o.field`; `o.replaced(row)` follows a Browse.
  // Each of the three writes the data file at once.
  function fileButtons(list, o) {
    var field = document.getElementById(o.field);
    var release = function (name) { releaseFile(name, list.values(o.key)); };
    document.getElementById('btnAdd').addEventListener('click', function () {
      pickFile(o.kind, o.subFolder, function (name) {
        if (!name) return;
        field.value = name;
        list.add(o.newRow(name));
        saveNow();
      });
    });
    document.getElementById('btnBrowse').addEventListener('click', function () {
      var row = list.selected();
      if (!row) return;
      pickFile(o.kind, '', function (name) {
        if (!name) return;
        var old = row[o.key];
        row[o.key] = name;
        if (old !== name) release(old);
        field.value = name;
        list.render();
        if (o.replaced) o.replaced(row);
        saveNow();
      });
    });
    document.getElementById('btnRemove').addEventListener('click', function () {
      var row = list.remove();
      if (!row) return;
      release(row[o.key]);
      saveNow();
    });
  }

  // Typing in each field of `pairs` ([field id, key]) changes the chosen row.
  function bindFields(list, pairs, changed) {
    pairs.forEach(function (pair) {
      document.getElementById(pair[0]).addEventListener('input', function () {
        var row = list.selected();
        if (!row) return;
        row[pair[1]] = document.getElementById(pair[0]).value;
        list.render();
        if (changed) changed(row);
      });
    });
  }

  // False, after telling the user `message` (the caption's by default), when `text` is empty.
  function captionGiven(text, message) {
    if (text) return true;
    root.alert(t('Warming:') + '\n' + t(message || 'The caption is null, please input the caption first!'));
    return false;
  }

  // The page's data as onSave() would give it now, for the window's
  // preview: the user is asked nothing and the rows stay as they are.
  function previewData() {
    if (typeof root.onSave !== 'function') return null;
    quiet = true;
    try {
      return root.onSave();
    } finally {
      quiet = false;
    }
  }

  // Saves the page's data through the window at once (a page's own save
  // button); `done` gets whether it was saved.
  function saveNow(done) {
    if (!root.host || !root.host.save || typeof root.onSave !== 'function') {
      if (done) done(false);
      return;
    }
    root.host.save(root.onSave(), function (saved) { if (done) done(!!saved); });
  }

  // The page's Save button (id "btnSave") writes the data file.
  function saveButton() {
    document.getElementById('btnSave').addEventListener('click', function () { saveNow(); });
  }

  function escapeHtml(text) {
    return String(text).replace(/[<>&"]/g, function (c) {
      return { '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' }[c];
    });
  }

  root.PageKit = {
    t: t, applyStrings: applyStrings, parseXml: parseXml, newDocument: newDocument, serialize: serialize,
    childrenNamed: childrenNamed, firstChild: firstChild, lastChild: lastChild, cdataElement: cdataElement,
    textElement: textElement, checkInteger: checkInteger, checkDecimal: checkDecimal, checkUrl: checkUrl, linkCheck: linkCheck,
    numberField: numberField, toHexRgb: toHexRgb, fromHexRgb: fromHexRgb, pickFile: pickFile,
    releaseFile: releaseFile, RowList: RowList, fileButtons: fileButtons, bindFields: bindFields,
    captionGiven: captionGiven, saveNow: saveNow, saveButton: saveButton,
  };
  root.previewData = previewData;
  // The host hands the bundle's texts in before the data.
  root.loadStrings = applyStrings;
})(this);
