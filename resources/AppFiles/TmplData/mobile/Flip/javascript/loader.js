// Page addresses and the book's data, loaded only when asked for. Open pages
// are plain images; every image of a protected page arrives as a script
// holding the enciphered image, and is shown through a blob: address once the
// book is unlocked. Word boxes for search highlights are scripts too, one per
// page. A protected page's texts and word boxes are sealed under the page
// key and a salt of their own, and are opened only after the password.
//
// The shown pages come first: each is painted at once from its thumbnail and
// swapped for the page image when that arrives. Only then are the
// neighbouring pages and the page links fetched, and the page texts only when
// search is first used. Images of pages the reader has left are let go, so
// memory stays bounded however far the reader turns.
(function (SV) {
  'use strict';

  var KEEP_NEAR = 4;       // deciphered pages kept this far from the view
  var EMPTY_IMAGE = 'data:,';
  var MIME = { jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', webp: 'image/webp', gif: 'image/gif' };

  // Data scripts answer by calling a global callback with their page number;
  // a script that loads without answering, or fails, answers null.
  function ScriptRequests() {
    this.waiting = {};
  }

  ScriptRequests.prototype.ask = function (page, src, callback) {
    if (this.waiting[page]) {
      this.waiting[page].push(callback);
      return;
    }
    this.waiting[page] = [callback];
    var self = this;
    SV.loadScript(src, function () { self.answer(page, null); });
  };

  ScriptRequests.prototype.isWaiting = function (page) {
    return !!this.waiting[page];
  };

  ScriptRequests.prototype.answer = function (page, value) {
    var callbacks = this.waiting[page];
    if (!callbacks) return;
    delete this.waiting[page];
    callbacks.forEach(function (callback) { callback(value); });
  };

  var book = null;
  var blobs = {};          // image script's address -> {page, url}: a deciphered image
  var imageRequests = new ScriptRequests();
  var positions = {};      // page -> word boxes, or null when there are none
  var positionRequests = new ScriptRequests();
  var arriving = [];       // images of shown pages still on their way
  var afterShown = null;   // work that waits for them
  var warming = [];        // pages fetched ahead of being shown
  var dataScripts = {};    // address -> callbacks waiting, or true once run
  var lockedTextsIn = false;

  function remember(address, page, url) {
    if (blobs[address]) URL.revokeObjectURL(blobs[address].url);
    blobs[address] = { page: page, url: url };
  }

  // The view moved: deciphered pages far from it are let go.
  function forgetFar(pages) {
    Object.keys(blobs).forEach(function (address) {
      var page = blobs[address].page;
      var near = pages.some(function (shown) { return Math.abs(shown - page) <= KEEP_NEAR; });
      if (near) return;
      URL.revokeObjectURL(blobs[address].url);
      delete blobs[address];
    });
  }

  // The address a script is loaded from, as the script itself sees it.
  function absolute(src) {
    return new URL(src, document.baseURI).href;
  }

  // A protected page's image from its script at `src`, once unlocked.
  function lockedImage(src, callback) {
    var address = absolute(src);
    if (blobs[address]) callback(blobs[address].url);
    else imageRequests.ask(address, address, callback);
  }

  // A sealed piece of a protected page's data, parsed; null when it does not open.
  function openSealed(salt, data) {
    var bytes = SV.protection.openSealed(salt, data);
    if (!bytes) return null;
    try {
      return JSON.parse(SV.crypto.fromUtf8(bytes));
    } catch (error) {
      return null;
    }
  }

  function settle(image) {
    var at = arriving.indexOf(image);
    if (at < 0) return;
    arriving.splice(at, 1);
    if (arriving.length || !afterShown) return;
    var work = afterShown;
    afterShown = null;
    work();
  }

  // Runs `work` once the shown pages have arrived; newer work replaces older.
  function whenShown(work) {
    if (!arriving.length) work();
    else afterShown = work;
  }

  function fetchImage(src, priority) {
    var image = new Image();
    image.fetchPriority = priority;
    image.src = src;
    return image;
  }

  function warm(pages) {
    warming = pages.filter(function (page) {
      return page >= 1 && page <= book.total && !book.isProtected(page);
    }).map(function (page) {
      return fetchImage(book.normalPath + page + '.' + book.ext, 'low');
    });
  }

  // The start page begins to load while the rest of the viewer arrives; the
  // browser hands the same image to the page when it is built. The loading
  // note shows page 1's thumbnail: a link to another page gets that page's.
  function fetchStartPage() {
    book = SV.readBook();
    var page = SV.history.startPage();
    var open = book.total && page <= book.total && !book.isProtected(page);
    var splash = document.querySelector('.sv-splash');
    if (splash && page !== 1) {
      var thumb = open && placeholderOf(page);
      if (thumb) splash.src = thumb;
      else splash.remove();
    }
    document.documentElement.classList.remove('sv-deep-link');
    if (open) warming = [fetchImage(book.normalPath + page + '.' + book.ext, 'high')];
  }

  // A thumbnail to paint while the page image is on its way, when the book
  // has thumbnails smaller than its pages.
  function placeholderOf(page) {
    if (book.isProtected(page) || book.thumbPath === book.normalPath) return null;
    return book.thumbPath + page + '.' + book.ext;
  }

  // Loads a data script once; calls back with whether it ran (a failed one
  // is tried again by a later request).
  function loadOnce(src, callback) {
    var state = dataScripts[src];
    if (state === true) {
      callback(true);
      return;
    }
    if (state) {
      state.push(callback);
      return;
    }
    dataScripts[src] = [callback];
    SV.loadScript(src, function (loaded) {
      var callbacks = dataScripts[src];
      if (loaded) dataScripts[src] = true;
      else delete dataScripts[src];
      callbacks.forEach(function (waiting) { waiting(loaded); });
    });
  }

  // The page texts searched before the password: the open pages'.
  function loadOpenTexts(done) {
    if (book.texts.length || !book.textsScript) {
      done(true);
      return;
    }
    loadOnce(book.textsScript, function (loaded) {
      if (!book.texts.length) {
        book.texts = SV.readTexts();
        if (book.texts.length) SV.bus.emit('texts', book.texts);
      }
      done(loaded);
    });
  }

  // The protected pages' texts, taken in once the book is unlocked.
  function loadLockedTexts(done) {
    if (lockedTextsIn || !book.lockedTextsScript || !SV.protection.isUnlocked()) {
      done(true);
      return;
    }
    loadOnce(book.lockedTextsScript, function (loaded) {
      done(loaded && lockedTextsIn);
    });
  }

  // Each image of a protected page answers from its own script, whatever
  // image of the page it is: the script's address tells them apart.
  window.svProtectedPage = function (page, data) {
    var script = document.currentScript;
    var address = script && script.src;
    if (!address || !imageRequests.isWaiting(address) || !SV.protection.isUnlocked()) return;
    var url = null;
    try {
      var bytes = SV.crypto.rc4(SV.crypto.base64ToBytes(data), SV.protection.pageKey());
      url = URL.createObjectURL(new Blob([bytes], { type: MIME[book.ext.toLowerCase()] || 'image/jpeg' }));
      remember(address, parseInt(page, 10), url);
    } catch (error) {
      url = null;
    }
    imageRequests.answer(address, url);
  };

  window.svTextPositions = function (page, data) {
    var valid = data && Array.isArray(data.boxes) && data.width > 0 && data.height > 0;
    positionRequests.answer(parseInt(page, 10), valid ? data : null);
  };

  window.svLockedPositions = function (page, salt, data) {
    window.svTextPositions(page, openSealed(salt, data));
  };

  window.svLockedTexts = function (salt, data) {
    var sealed = lockedTextsIn ? null : openSealed(salt, data);
    var first = sealed && parseInt(sealed.first, 10);
    if (!(first >= 1) || !Array.isArray(sealed.texts)) return;
    var texts = SV.readTexts(sealed.texts);
    texts.forEach(function (text, index) { book.texts[first - 1 + index] = text; });
    lockedTextsIn = true;
  };

  fetchStartPage();

  SV.loader = {
    init: function (theBook) {
      book = theBook;
      // Texts already searched take the protected pages' in once the
      // password has opened them.
      SV.bus.on('unlocked', function () {
        if (!book.texts.length) return;
        loadLockedTexts(function () {
          if (lockedTextsIn) SV.bus.emit('texts', book.texts);
        });
      });
      SV.bus.on('view', function (view) {
        forgetFar(view.pages);
        whenShown(function () {
          var neighbours = [view.pages[0] - 1, view.pages[view.pages.length - 1] + 1];
          if (view.mode === 'double') neighbours.push(neighbours[0] - 1, neighbours[1] + 1);
          warm(neighbours);
          SV.loader.annotations(function () {});
        });
      });
    },

    // Calls back with the address of page `page`'s image in `folder` (the
    // image "N.<ext>", or for a protected page its script "N.js"), or with
    // null while the page is locked or when its script failed. Every image
    // of a page is asked for here. Open pages answer at once.
    image: function (folder, page, callback) {
      if (!book.isProtected(page)) callback(folder + page + '.' + book.ext);
      else if (!SV.protection.isUnlocked()) callback(null);
      else lockedImage(folder + page + '.js', callback);
    },

    // The page image the book shows.
    page: function (page, callback) {
      SV.loader.image(book.normalPath, page, callback);
    },

    // Shows page `page` in `image` inside `element`: its thumbnail at once,
    // then the page image; `onLoaded` once the page image is in. A page
    // image that cannot be had says so in the page; the page element built
    // on the next visit tries again.
    fill: function (element, image, page, onLoaded) {
      var thumb = placeholderOf(page);
      var placeholder = null;
      if (thumb) {
        placeholder = SV.el('img', { className: 'sv-page-placeholder', alt: '', draggable: 'false', elementtiming: 'sv-placeholder' });
        placeholder.src = thumb;
        element.insertBefore(placeholder, image);
      }
      image.setAttribute('elementtiming', 'sv-page');
      image.fetchPriority = 'high';
      arriving.push(image);
      function failed() {
        settle(image);
        element.classList.remove('sv-loading-page');
        element.classList.add('sv-failed-page');
        element.appendChild(SV.el('p', { className: 'sv-page-failed', role: 'status' }, SV.t('pageFailed')));
      }
      SV.loader.page(page, function (url) {
        if (arriving.indexOf(image) < 0) return;   // let go meanwhile
        if (!url) {
          failed();
          return;
        }
        image.addEventListener('load', function () {
          if (placeholder) placeholder.remove();
          settle(image);
          onLoaded();
        }, { once: true });
        image.addEventListener('error', function () {
          if (arriving.indexOf(image) >= 0) failed();
        }, { once: true });
        image.src = url;
      });
    },

    // Lets the images of a page that left the stage go. An image whose src
    // is removed while it loads stays alive in Chromium, with its page; an
    // empty address ends the load instead.
    release: function (element) {
      element.querySelectorAll('img').forEach(function (image) {
        settle(image);
        image.src = EMPTY_IMAGE;
      });
    },

    // The large page for the zoomed view.
    large: function (page, callback) {
      SV.loader.image(book.largePath, page, callback);
    },

    // A thumbnail address, or null for a protected page not yet deciphered.
    thumb: function (page) {
      if (!book.isProtected(page)) return book.thumbPath + page + '.' + book.ext;
      var address = Object.keys(blobs).filter(function (key) { return blobs[key].page === page; })[0];
      return address ? blobs[address].url : null;
    },

    positions: function (page, callback) {
      if (!book.positionPath) callback(null);
      else if (positions.hasOwnProperty(page)) callback(positions[page]);
      else {
        positionRequests.ask(page, book.positionPath + page + '.js', function (data) {
          positions[page] = data;
          callback(data);
        });
      }
    },

    // The page texts, loaded on first use: the open pages', and the
    // protected pages' once unlocked. Calls back with the list and whether
    // every text the reader may search arrived.
    texts: function (callback) {
      loadOpenTexts(function (complete) {
        if (!complete) {
          callback(book.texts, false);
          return;
        }
        var had = lockedTextsIn;
        loadLockedTexts(function (lockedComplete) {
          if (lockedTextsIn && !had) SV.bus.emit('texts', book.texts);
          callback(book.texts, lockedComplete);
        });
      });
    },

    // The page annotations (links), loaded after the first pages.
    annotations: function (callback) {
      if (book.annotations.length || !book.annotationsScript) {
        callback(book.annotations);
        return;
      }
      loadOnce(book.annotationsScript, function () {
        if (!book.annotations.length) {
          book.annotations = SV.readList('pageEditor');
          if (book.annotations.length) SV.bus.emit('annotations', book.annotations);
        }
        callback(book.annotations);
      });
    }
  };
})(window.SV = window.SV || {});
