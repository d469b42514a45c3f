// Full-text search over the page texts; the matching words are marked on the
// page from the page's word boxes, loaded when the page is shown.
(function (SV) {
  'use strict';

  var book;
  var terms = [];
  var form, field, status, results;

  function normal(text) {
    return String(text).toLowerCase().replace(/\s+/g, ' ').trim();
  }

  function snippet(text, at, length) {
    var start = Math.max(0, at - 30);
    var end = Math.min(text.length, at + length + 50);
    return (start > 0 ? '\u2026' : '') + text.slice(start, end) + (end < text.length ? '\u2026' : '');
  }

  function find(query) {
    var found = [];
    book.texts.forEach(function (text, index) {
      var flat = normal(text);
      var at = flat.indexOf(query);
      if (at >= 0 && index < book.total) found.push({ page: index + 1, text: snippet(flat, at, query.length) });
    });
    return found;
  }

  function matches(word) {
    var text = normal(word);
    return text && terms.some(function (term) { return text.indexOf(term) >= 0; });
  }

  function decorate(element, page) {
    var old = element.querySelector('.sv-hits');
    if (old) old.remove();
    if (!terms.length || element.classList.contains('sv-locked')) return;
    SV.loader.positions(page, function (data) {
      if (!data || !terms.length) return;
      var layer = SV.el('div', { className: 'sv-hits', 'aria-hidden': 'true' });
      data.boxes.forEach(function (box) {
        if (!Array.isArray(box) || box.length < 5 || !matches(box[4])) return;
        var mark = SV.el('div', { className: 'sv-hit' });
        mark.style.left = (box[0] / data.width) * 100 + '%';
        mark.style.top = (box[1] / data.height) * 100 + '%';
        mark.style.width = (box[2] / data.width) * 100 + '%';
        mark.style.height = (box[3] / data.height) * 100 + '%';
        layer.appendChild(mark);
      });
      var previous = element.querySelector('.sv-hits');
      if (previous) previous.remove();
      if (layer.firstChild) element.appendChild(layer);
    });
  }

  function decorateShown() {
    SV.view.bookElement().querySelectorAll('.sv-page[data-page]').forEach(function (element) {
      decorate(element, parseInt(element.getAttribute('data-page'), 10));
    });
  }

  // The page texts are loaded when search is first used.
  function run() {
    status.textContent = SV.t('loading');
    SV.loader.texts(runOnTexts);
  }

  function runOnTexts() {
    var query = normal(field.value);
    SV.clear(results);
    if (query.length < 2) {
      status.textContent = SV.t('searchTooShort');
      terms = [];
      decorateShown();
      return;
    }
    terms = query.split(' ').filter(function (term) { return term.length > 0; });
    var found = find(query);
    status.textContent = found.length ? SV.t('searchResults', { count: found.length }) : SV.t('searchNoResult');
    found.forEach(function (hit) {
      var item = SV.el('li');
      var button = SV.el('button', { type: 'button', className: 'sv-result', 'data-page': hit.page });
      button.appendChild(SV.el('span', { className: 'sv-result-page' }, SV.t('pageLabel') + ' ' + hit.page));
      button.appendChild(SV.el('span', { className: 'sv-result-text' }, hit.text));
      button.addEventListener('click', function () {
        SV.bus.emit('jump', hit.page);
        if (SV.panel.isNarrow()) SV.panel.close();
      });
      item.appendChild(button);
      results.appendChild(item);
    });
    decorateShown();
  }

  function build() {
    form = SV.el('form', { className: 'sv-search', role: 'search' });
    field = SV.el('input', { type: 'search', name: 'q', placeholder: SV.t('searchPlaceholder'), 'aria-label': SV.t('btnSearch') });
    form.appendChild(field);
    form.appendChild(SV.el('button', { type: 'submit' }, SV.t('searchFind')));
    status = SV.el('p', { className: 'sv-search-status', role: 'status' });
    results = SV.el('ol', { className: 'sv-results' });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      run();
    });
  }

  SV.search = {
    init: function (theBook) {
      book = theBook;
      if (!(book.texts.length || book.textsScript) || !book.searchButton) return;
      build();
      var box = SV.el('div', { className: 'sv-search-box' });
      box.appendChild(form);
      box.appendChild(status);
      box.appendChild(results);
      SV.panel.register('search', SV.t('btnSearch'), function () { return box; }, function () {
        field.focus();
        SV.loader.texts(function () {});
      });
      SV.bus.on('page-built', function (built) {
        if (terms.length) decorate(built.element, built.page);
      });
    }
  };
})(window.SV = window.SV || {});
