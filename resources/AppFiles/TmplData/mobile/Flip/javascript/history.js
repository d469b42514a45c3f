// Deep links and the Back button: "#page=N" opens page N. A jump (a link, an
// outline entry, a search result, a thumbnail, the page field) adds an entry
// to the browser's history, so Back returns to the page before it; turning
// page by page only keeps the address of the current entry up to date.
//
// A module that jumps calls SV.jumpTo(page): the bus hears "jump" with the
// page left and the page wanted, and this module opens the page.
(function (SV) {
  'use strict';

  var jumpTarget = null;     // the page of a jump until its view is shown

  function pageFromHash() {
    var match = /(?:^#|&)page=(\d+)/.exec(location.hash);
    return match ? parseInt(match[1], 10) : null;
  }

  function setAddress(address, newEntry) {
    try {
      if (newEntry) history.pushState(null, '', address);
      else history.replaceState(history.state, '', address);
    } catch (error) {
      // Some file:// pages refuse the history API; the hash still works.
      if (newEntry) location.hash = address;
      else location.replace(address);
    }
  }

  function onView(view) {
    if (jumpTarget !== null && view.pages.indexOf(jumpTarget) >= 0) {
      setAddress('#page=' + jumpTarget, true);
      jumpTarget = null;
      return;
    }
    var wanted = '#page=' + view.page;
    var current = pageFromHash();
    // A hash naming a page of the shown spread is left as the reader wrote it.
    if (current !== null && view.pages.indexOf(current) >= 0) return;
    if (location.hash === wanted) return;
    setAddress(wanted, false);
  }

  function onJump(jump) {
    var page = parseInt(jump.to, 10);
    if (!(page >= 1)) return;
    // A jump to a page already shown moves nothing and adds no entry.
    if (SV.view.pages().indexOf(page) >= 0) return;
    jumpTarget = page;
    SV.view.goTo(page, true);
  }

  // Back, Forward, or a hash typed into the address: show that entry's page.
  function onAddressChange() {
    var page = pageFromHash();
    jumpTarget = null;
    if (page) SV.view.goTo(page, true);
  }

  SV.jumpTo = function (page) {
    SV.bus.emit('jump', { from: SV.view.page(), to: page });
  };

  SV.history = {
    startPage: function () {
      return pageFromHash() || 1;
    },

    init: function () {
      SV.bus.on('view', onView);
      SV.bus.on('jump', onJump);
      window.addEventListener('popstate', onAddressChange);
      window.addEventListener('hashchange', onAddressChange);
    }
  };
})(window.SV = window.SV || {});
