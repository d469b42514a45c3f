// The book's narration: each spread's spoken MP3 plays when the spread opens,
// from the reader's first action on (browsers refuse sound before that). The
// narrator's picture stands in a corner; a click on it silences or resumes
// the narration. In automatic mode the page turns after a narration ends
// (or, on a spread without one, after a pause).
(function (SV) {
  'use strict';

  var data = null;       // window.svNarration, written beside the MP3 files
  var base = '';         // the folder of the narration script
  var audio = null;
  var figure = null;
  var unlocked = false;
  var on = true;
  var timer = null;
  var current = null;    // the pages of the view on show

  function spreadOf(pages) {
    var found = null;
    (data.spreads || []).some(function (spread) {
      if (pages.indexOf(spread.left) >= 0 || pages.indexOf(spread.right) >= 0) found = spread;
      return !!found;
    });
    return found;
  }

  function turnLater(delay) {
    clearTimeout(timer);
    if (data.playMode !== 0 || !on) return;
    timer = setTimeout(function () {
      timer = null;
      SV.view.next();
    }, Math.max(0, delay || 0));
  }

  function play() {
    clearTimeout(timer);
    audio.pause();
    if (!unlocked || !on || !current) return;
    var spread = spreadOf(current);
    var address = spread && spread.mp3 ? SV.safeUrl(base + spread.mp3, true) : '';
    figure.classList.toggle('sv-narrator-speaking', !!address);
    if (!address) {
      turnLater(data.pauseWhenEmpty);
      return;
    }
    audio.src = address;
    audio.play().catch(function () { figure.classList.remove('sv-narrator-speaking'); });
  }

  function start() {
    audio = new Audio();
    audio.preload = 'none';
    audio.addEventListener('ended', function () {
      figure.classList.remove('sv-narrator-speaking');
      turnLater(data.pauseWhenFinished);
    });
    figure = SV.el('button', { className: 'sv-narrator', type: 'button', title: 'Narration', 'aria-label': 'Narration' });
    var picture = data.character ? SV.safeUrl(base + data.character, true) : '';
    if (picture) figure.appendChild(SV.el('img', { src: picture, alt: '' }));
    else figure.appendChild(SV.el('span', { className: 'sv-narrator-speaker' }, '\u{1F50A}'));
    figure.addEventListener('click', function (event) {
      event.stopPropagation();
      on = !on;
      figure.classList.toggle('sv-narrator-off', !on);
      if (on) play();
      else { clearTimeout(timer); audio.pause(); figure.classList.remove('sv-narrator-speaking'); }
    });
    document.body.appendChild(figure);
    current = SV.view.pages();
    SV.bus.on('view', function (view) {
      current = view.pages;
      play();
    });
    var unlock = function () {
      document.removeEventListener('pointerdown', unlock, true);
      document.removeEventListener('keydown', unlock, true);
      unlocked = true;
      // The reader's first action may itself turn the page: play what it shows.
      setTimeout(play, 0);
    };
    document.addEventListener('pointerdown', unlock, true);
    document.addEventListener('keydown', unlock, true);
  }

  SV.narration = {
    init: function (book) {
      var address = SV.safeUrl(book.narrationScript, true);
      if (!address) return;
      // Kept as written: the files beside the script are addressed from it.
      base = book.narrationScript.replace(/[^\/]*$/, '');
      SV.loadScript(address, function () {
        if (window.svNarration && typeof window.svNarration === 'object') {
          data = window.svNarration;
          start();
        }
      });
    },

    isPlaying: function () {
      return !!audio && !audio.paused;
    }
  };
})(window.SV = window.SV || {});
