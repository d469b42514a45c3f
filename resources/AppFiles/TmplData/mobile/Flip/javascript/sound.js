// Sounds when the book asks for them: a soft paper rustle on each turn, made in
// the page so no sound file is needed, and the book's background music, which
// starts with the reader's first action (browsers refuse sound before that).
(function (SV) {
  'use strict';

  var context = null;
  var noise = null;          // the rustle, made once: a turn starts without that work
  var music = null;
  var on = true;

  function makeNoise() {
    var length = Math.floor(context.sampleRate * 0.28);
    var buffer = context.createBuffer(1, length, context.sampleRate);
    var data = buffer.getChannelData(0);
    for (var i = 0; i < length; i++) {
      var t = i / length;
      data[i] = (Math.random() * 2 - 1) * Math.pow(1 - t, 2) * Math.min(1, t * 12) * 0.25;
    }
    return buffer;
  }

  function rustle() {
    if (!on) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      context = context || new Context();
      noise = noise || makeNoise();
      var source = context.createBufferSource();
      var filter = context.createBiquadFilter();
      filter.type = 'bandpass';
      filter.frequency.value = 2400;
      source.buffer = noise;
      source.connect(filter);
      filter.connect(context.destination);
      source.start();
    } catch (error) {
      context = null;
      noise = null;
    }
  }

  SV.sound = {
    init: function (book) {
      if (book.flipSound) SV.bus.on('turn-start', rustle);
      var address = SV.safeUrl(book.backgroundSound, true);
      if (address) {
        music = SV.el('audio', { src: address, loop: true, preload: 'none' });
        var start = function () {
          document.removeEventListener('pointerdown', start, true);
          document.removeEventListener('keydown', start, true);
          if (on) music.play().catch(function () {});
        };
        document.addEventListener('pointerdown', start, true);
        document.addEventListener('keydown', start, true);
      }
    },

    hasSound: function (book) {
      return book.flipSound || !!music;
    },

    isOn: function () {
      return on;
    },

    toggle: function () {
      on = !on;
      if (music) {
        if (on) music.play().catch(function () {});
        else music.pause();
      }
      return on;
    }
  };
})(window.SV = window.SV || {});
