// Text as search compares it: without case, accents or typographic quote and
// dash forms, and with every run of blanks read as one space. PDF texts often
// keep accents as separate combining marks, and ligatures as one character;
// the compatibility decomposition takes both apart before the marks go.
(function (SV) {
  'use strict';

  var MARKS = /\p{M}/gu;
  var BLANK = /^\s$/u;
  var LIKE = [
    [/[\u2018\u2019\u201a\u201b\u2032]/g, '\''],
    [/[\u201c\u201d\u201e\u201f\u2033]/g, '"'],
    [/[\u2010-\u2015\u2212]/g, '-'],
    [/\u00ad/g, '']
  ];

  function foldChar(char) {
    var text = char.normalize('NFKD').toLowerCase().normalize('NFKD').replace(MARKS, '');
    LIKE.forEach(function (pair) { text = text.replace(pair[0], pair[1]); });
    // A spacing accent decomposes to a blank and a mark: it is no word break.
    return text.trim() ? text : '';
  }

  // The folded text and, for each of its characters, where it came from in
  // `text`: `from[i]` is the index of the original character, `to[i]` the
  // index after it and after any marks that belong to it.
  SV.fold = function (text) {
    var source = String(text);
    var folded = '';
    var from = [];
    var to = [];
    var index = 0;
    while (index < source.length) {
      var point = source.codePointAt(index);
      var char = String.fromCodePoint(point);
      var next = index + char.length;
      if (BLANK.test(char)) {
        if (folded && folded[folded.length - 1] !== ' ') {
          folded += ' ';
          from.push(index);
          to.push(next);
        }
      } else {
        var piece = foldChar(char);
        for (var k = 0; k < piece.length; k++) {
          folded += piece[k];
          from.push(index);
          to.push(next);
        }
        if (!piece && to.length && folded[folded.length - 1] !== ' ') {
          // A lone mark widens the character before it.
          for (var back = to.length - 1; back >= 0 && from[back] === from[to.length - 1]; back--) to[back] = next;
        }
      }
      index = next;
    }
    if (folded[folded.length - 1] === ' ') {
      folded = folded.slice(0, -1);
      from.pop();
      to.pop();
    }
    return { text: folded, from: from, to: to };
  };

  // Where `query` (already folded) occurs in `folded`, without overlaps.
  SV.fold.findAll = function (folded, query) {
    var found = [];
    if (!query) return found;
    var at = folded.indexOf(query);
    while (at >= 0) {
      found.push({ start: at, end: at + query.length });
      at = folded.indexOf(query, at + query.length);
    }
    return found;
  };
})(window.SV = window.SV || {});
