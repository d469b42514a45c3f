// Turning the pages by itself, when the book offers it: one view after the
// other at a reading pace, until the last page or until the reader stops it.
// The reader's own turns and jumps restart the wait.
(function (SV) {
  'use strict';

  var PAUSE = 4000;          // milliseconds each view stays
  var on = false;
  var timer = null;

  function wait() {
    clearTimeout(timer);
    timer = on ? setTimeout(step, PAUSE) : null;
  }

  function step() {
    if (!on) return;
    if (!SV.view.next()) SV.autoPlay.stop();
  }

  function atEnd(view) {
    return view.pages[view.pages.length - 1] >= view.total;
  }

  function set(value) {
    if (on === value) return;
    on = value;
    wait();
    SV.bus.emit('autoplay', { on: on });
  }

  SV.autoPlay = {
    init: function (book) {
      SV.bus.on('view', function (view) {
        if (on && atEnd(view)) SV.autoPlay.stop();
        else wait();
      });
      if (book.autoPlay.start) set(true);
    },

    isOn: function () {
      return on;
    },

    toggle: function () {
      set(!on);
    },

    stop: function () {
      set(false);
    }
  };
})(window.SV = window.SV || {});
