// Full-text search over the page texts, compared folded (see fold.js), so a
// query matches whatever its case and accents, and a phrase matches its words
// in a row, across line breaks. The matches of the whole book are counted and
// walked one by one; the shown pages mark them from the page's word boxes,
// loaded when the page is shown. Closing the search takes the marks away.
// A protected book's locked pages are searched once the password has opened
// them; texts that could not be loaded are said to be so, never taken for
// a search without matches.
(function (SV) {
  'use strict';

  var SNIPPET_BEFORE = 30;
  var SNIPPET_AFTER = 50;

  var book;
  var folded = null;     // the page texts folded, made at the first search
  var query = '';        // the folded query in force, '' when none
  var matches = [];      // {page, nth} in book order; nth counts on the page
  var current = -1;
  var keepOnClose = false;
  var box, field, status, results, bar, barStatus;

  function pageTexts() {
    if (!folded) folded = book.texts.slice(0, book.total).map(SV.fold);
    return folded;
  }

  // The text of a match with some of its surroundings, split around the match.
  function snippet(page, found) {
    var text = book.texts[page - 1];
    var fold = pageTexts()[page - 1];
    var start = fold.from[found.start];
    var end = fold.to[found.end - 1];
    var from = Math.max(0, start - SNIPPET_BEFORE);
    var to = Math.min(text.length, end + SNIPPET_AFTER);
    function tidy(part) {
      return part.normalize('NFC').replace(/\s+/g, ' ');
    }
    return {
      before: (from > 0 ? '\u2026' : '') + tidy(text.slice(from, start)),
      match: tidy(text.slice(start, end)),
      after: tidy(text.slice(end, to)) + (to < text.length ? '\u2026' : '')
    };
  }

  // Finds every match of the query in the book; returns the first of each page.
  function find() {
    var found = [];
    var firsts = [];
    pageTexts().forEach(function (fold, index) {
      SV.fold.findAll(fold.text, query).forEach(function (hit, nth) {
        if (nth === 0) firsts.push({ page: index + 1, at: found.length, hit: hit });
        found.push({ page: index + 1, nth: nth });
      });
    });
    matches = found;
    return firsts;
  }

  // --- Marks on the pages

  // Characters that take room on the line: combining marks take none.
  function advance(text) {
    return Array.from(text).filter(function (char) { return !/\p{M}/u.test(char); }).length;
  }

  // The rectangles of each match on a page, in page units: whole word boxes,
  // or the share of a box the matched characters take, joined along a line.
  function marksOf(data) {
    var words = data.boxes.filter(function (word) { return Array.isArray(word) && word.length >= 5; });
    var joined = '';
    var owner = [];
    var from = [];
    var to = [];
    words.forEach(function (word, index) {
      var fold = SV.fold(word[4]);
      if (!fold.text) return;
      if (joined) {
        joined += ' ';
        owner.push(-1);
        from.push(0);
        to.push(0);
      }
      joined += fold.text;
      for (var i = 0; i < fold.text.length; i++) {
        owner.push(index);
        from.push(fold.from[i]);
        to.push(fold.to[i]);
      }
    });
    return SV.fold.findAll(joined, query).map(function (hit) {
      var spans = [];
      for (var i = hit.start; i < hit.end; i++) {
        if (owner[i] < 0) continue;
        var last = spans[spans.length - 1];
        if (last && last.word === owner[i]) last.to = to[i];
        else spans.push({ word: owner[i], from: from[i], to: to[i] });
      }
      return joinLines(spans.map(function (span) {
        var word = words[span.word];
        var text = String(word[4]);
        var whole = advance(text) || 1;
        var left = word[2] * advance(text.slice(0, span.from)) / whole;
        return { x: word[0] + left, y: word[1], w: word[2] * advance(text.slice(span.from, span.to)) / whole, h: word[3] };
      }));
    });
  }

  // Neighbouring rectangles of one line become one, gap included.
  function joinLines(rects) {
    var lines = [];
    rects.forEach(function (rect) {
      var line = lines[lines.length - 1];
      var overlap = line ? Math.min(line.y + line.h, rect.y + rect.h) - Math.max(line.y, rect.y) : 0;
      if (line && rect.x >= line.x && overlap >= 0.5 * Math.min(line.h, rect.h)) {
        var right = Math.max(line.x + line.w, rect.x + rect.w);
        var bottom = Math.max(line.y + line.h, rect.y + rect.h);
        line.y = Math.min(line.y, rect.y);
        line.w = right - line.x;
        line.h = bottom - line.y;
      } else {
        lines.push({ x: rect.x, y: rect.y, w: rect.w, h: rect.h });
      }
    });
    return lines;
  }

  function currentOn(page) {
    var match = matches[current];
    return match && match.page === page ? match.nth : -1;
  }

  function decorate(element, page) {
    var old = element.querySelector('.sv-hits');
    if (old) old.remove();
    if (!query || element.classList.contains('sv-locked')) return;
    var wanted = query;
    SV.loader.positions(page, function (data) {
      if (!data || query !== wanted) return;
      var layer = SV.el('div', { className: 'sv-hits', 'aria-hidden': 'true' });
      var chosen = null;
      var nth = currentOn(page);
      marksOf(data).forEach(function (rects, index) {
        rects.forEach(function (rect) {
          var mark = SV.el('div', { className: index === nth ? 'sv-hit sv-hit-current' : 'sv-hit' });
          mark.style.left = (rect.x / data.width) * 100 + '%';
          mark.style.top = (rect.y / data.height) * 100 + '%';
          mark.style.width = (rect.w / data.width) * 100 + '%';
          mark.style.height = (rect.h / data.height) * 100 + '%';
          layer.appendChild(mark);
          if (index === nth && !chosen) chosen = mark;
        });
      });
      var previous = element.querySelector('.sv-hits');
      if (previous) previous.remove();
      if (layer.firstChild) element.appendChild(layer);
      if (chosen) SV.zoom.reveal(chosen);
    });
  }

  function decorateShown() {
    SV.view.bookElement().querySelectorAll('.sv-page[data-page]').forEach(function (element) {
      decorate(element, parseInt(element.getAttribute('data-page'), 10));
    });
  }

  // --- The search in force

  // How many pages a search could not look into while the book is locked.
  function lockedCount() {
    if (!book.security.type || SV.protection.isUnlocked()) return 0;
    return Math.max(0, book.total - book.security.openPages);
  }

  function showCount() {
    var text = '';
    if (query && !matches.length) text = SV.t('searchNoResult');
    else if (current >= 0) text = SV.t('searchPosition', { index: current + 1, count: matches.length });
    if (query && lockedCount()) text += ' ' + SV.t('searchLockedPages', { count: lockedCount() });
    status.textContent = text;
    barStatus.textContent = text;
    [box, bar].forEach(function (holder) {
      holder.querySelectorAll('[data-step]').forEach(function (button) { button.disabled = matches.length === 0; });
    });
    results.querySelectorAll('.sv-result').forEach(function (button) {
      var here = current >= 0 && Number(button.getAttribute('data-page')) === matches[current].page;
      if (here) button.setAttribute('aria-current', 'true');
      else button.removeAttribute('aria-current');
    });
  }

  // Another page is a jump, which the history keeps.
  function open(page) {
    if (SV.view.pages().indexOf(page) >= 0) return;
    SV.jumpTo(page);
  }

  function select(index) {
    current = index;
    showCount();
    open(matches[index].page);
    decorateShown();
  }

  function step(direction) {
    if (!matches.length) return;
    select((current + direction + matches.length) % matches.length);
  }

  function listResults(firsts) {
    SV.clear(results);
    firsts.forEach(function (first, index) {
      var count = (firsts[index + 1] ? firsts[index + 1].at : matches.length) - first.at;
      var part = snippet(first.page, first.hit);
      var item = SV.el('li');
      var button = SV.el('button', { type: 'button', className: 'sv-result', 'data-page': first.page });
      var head = SV.el('span', { className: 'sv-result-page' }, SV.t('pageLabel') + ' ' + first.page);
      if (count > 1) head.appendChild(SV.el('span', { className: 'sv-result-count' }, ' \u00b7 ' + SV.t('searchResults', { count: count })));
      button.appendChild(head);
      var text = SV.el('span', { className: 'sv-result-text' }, part.before);
      text.appendChild(SV.el('mark', {}, part.match));
      text.appendChild(document.createTextNode(part.after));
      button.appendChild(text);
      button.addEventListener('click', function () {
        select(first.at);
        if (SV.panel.isNarrow()) {
          keepOnClose = true;
          SV.panel.close();
        }
      });
      item.appendChild(button);
      results.appendChild(item);
    });
  }

  // The page texts are loaded when search is first used; a search whose
  // texts did not all arrive tries them again the next time.
  function run() {
    status.textContent = SV.t('loading');
    SV.loader.texts(function (texts, complete) {
      if (complete) {
        searchNow();
        return;
      }
      clear();
      status.textContent = SV.t('searchTextFailed');
    });
  }

  // More texts arrived (the locked pages', after the password): the search
  // in force takes them in and stays on the match it was at.
  function refresh() {
    var at = matches[current];
    listResults(find());
    current = at ? matches.findIndex(function (match) { return match.page === at.page && match.nth === at.nth; }) : -1;
    showCount();
    decorateShown();
  }

  // Searches for the field's text and goes to the first match from the shown page on.
  function searchNow() {
    var wanted = SV.fold(field.value.normalize('NFC')).text;
    if (wanted.length < 2) {
      clear();
      status.textContent = SV.t('searchTooShort');
      return;
    }
    query = wanted;
    var firsts = find();
    listResults(firsts);
    current = -1;
    if (!matches.length) {
      showCount();
      decorateShown();
      return;
    }
    var here = SV.view.pages()[0] || 1;
    var next = matches.findIndex(function (match) { return match.page >= here; });
    select(next < 0 ? 0 : next);
  }

  // Enter searches, or walks on once the field's text is the search in force.
  function enter(direction) {
    if (query && SV.fold(field.value.normalize('NFC')).text === query) step(direction);
    else run();
  }

  function clear() {
    query = '';
    matches = [];
    current = -1;
    SV.clear(results);
    showCount();
    decorateShown();
  }

  // --- Controls

  function stepButton(direction, label, symbol) {
    var button = SV.el('button', { type: 'button', className: 'sv-search-step', 'data-step': direction, title: label, 'aria-label': label }, symbol);
    button.addEventListener('click', function () { step(direction); });
    return button;
  }

  function build() {
    var form = SV.el('form', { className: 'sv-search', role: 'search' });
    field = SV.el('input', { type: 'search', name: 'q', placeholder: SV.t('searchPlaceholder'), 'aria-label': SV.t('btnSearch') });
    form.appendChild(field);
    form.appendChild(SV.el('button', { type: 'submit' }, SV.t('searchFind')));
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      enter(1);
    });
    field.addEventListener('keydown', function (event) {
      if (event.key !== 'Enter' || !event.shiftKey) return;
      event.preventDefault();
      enter(-1);
    });
    var walk = SV.el('div', { className: 'sv-search-walk' });
    status = SV.el('p', { className: 'sv-search-status', role: 'status' });
    walk.appendChild(status);
    walk.appendChild(stepButton(-1, SV.t('searchPrevious'), '\u25b2'));
    walk.appendChild(stepButton(1, SV.t('searchNext'), '\u25bc'));
    results = SV.el('ol', { className: 'sv-results' });
    box = SV.el('div', { className: 'sv-search-box' });
    box.appendChild(form);
    box.appendChild(walk);
    box.appendChild(results);
  }

  // On a narrow screen the panel gives way to the page chosen; this bar
  // keeps the count, the walk and the way out meanwhile.
  function buildBar() {
    bar = SV.el('div', { className: 'sv-search-bar', role: 'group', 'aria-label': SV.t('btnSearch'), hidden: true });
    barStatus = SV.el('span', { className: 'sv-search-status', role: 'status' });
    bar.appendChild(barStatus);
    bar.appendChild(stepButton(-1, SV.t('searchPrevious'), '\u25b2'));
    bar.appendChild(stepButton(1, SV.t('searchNext'), '\u25bc'));
    var close = SV.el('button', { type: 'button', className: 'sv-search-close', title: SV.t('searchClose'), 'aria-label': SV.t('searchClose') }, '\u00d7');
    close.addEventListener('click', function () {
      clear();
      showBar();
      var opener = document.querySelector('.sv-btn-search');
      if (opener) opener.focus();
    });
    bar.appendChild(close);
    document.getElementById('sv-stage').appendChild(bar);
  }

  function showBar() {
    bar.hidden = !(query && !SV.panel.isOpen());
  }

  function keys() {
    document.addEventListener('keydown', function (event) {
      if (event.altKey || event.ctrlKey || event.metaKey || SV.protection.isPrompting()) return;
      if (event.key === 'F3') {
        event.preventDefault();
        if (matches.length) step(event.shiftKey ? -1 : 1);
        else SV.panel.open('search');
      } else if (event.key === 'Escape' && !bar.hidden && !SV.zoom.isActive()) {
        clear();
        showBar();
      }
    });
  }

  SV.search = {
    init: function (theBook) {
      book = theBook;
      if (!(book.texts.length || book.textsScript) || !book.searchButton) return;
      build();
      buildBar();
      keys();
      SV.panel.register('search', SV.t('btnSearch'), function () { return box; }, function () {
        field.focus();
        field.select();
        SV.loader.texts(function () {});
      });
      SV.bus.on('page-built', function (built) {
        if (query) decorate(built.element, built.page);
      });
      SV.bus.on('texts', function () {
        folded = null;
        if (query) refresh();
      });
      // The view may have moved while the page was off the stage: the chosen
      // mark is brought into the zoomed view once its page is shown.
      SV.bus.on('view', function () {
        var chosen = SV.view.bookElement().querySelector('.sv-hit-current');
        if (chosen) SV.zoom.reveal(chosen);
      });
      SV.bus.on('panel', function (panel) {
        if (panel.name !== 'search' && !keepOnClose) clear();
        keepOnClose = false;
        showBar();
      });
    }
  };
})(window.SV = window.SV || {});
