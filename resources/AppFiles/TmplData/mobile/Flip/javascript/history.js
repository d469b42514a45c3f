// Deep links: "#page=N" opens page N, and the address follows the book so a
// reload or a shared link comes back to the same page.
(function (SV) {
  'use strict';

  function pageFromHash() {
    var match = /(?:^#|&)page=(\d+)/.exec(location.hash);
    return match ? parseInt(match[1], 10) : null;
  }

  SV.history = {
    startPage: function () {
      return pageFromHash() || 1;
    },

    init: function () {
      SV.bus.on('view', function (view) {
        var wanted = '#page=' + view.page;
        var current = pageFromHash();
        // A hash naming a page of the shown spread is left as the reader wrote it.
        if (current !== null && view.pages.indexOf(current) >= 0) return;
        if (location.hash === wanted) return;
        try {
          history.replaceState(history.state, '', wanted);
        } catch (error) {
          location.replace(wanted);
        }
      });
      window.addEventListener('hashchange', function () {
        var page = pageFromHash();
        if (page) SV.view.goTo(page, true);
      });
    }
  };
})(window.SV = window.SV || {});
