// Page addresses and the book's data, loaded only when asked for. Open pages
// are plain images; protected pages arrive as scripts holding the enciphered
// image and are shown through blob: addresses once the book is unlocked. Word
// boxes for search highlights are scripts too, one per page.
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
  var blobs = {};          // page -> blob: address of a deciphered page
  var pageRequests = new ScriptRequests();
  var positions = {};      // page -> word boxes, or null when there are none
  var positionRequests = new ScriptRequests();
  var arriving = [];       // images of shown pages still on their way
  var afterShown = null;   // work that waits for them
  var warming = [];        // pages fetched ahead of being shown
  var dataScripts = {};    // address -> callbacks waiting, or true once run

  function remember(page, url) {
    if (blobs[page]) URL.revokeObjectURL(blobs[page]);
    blobs[page] = url;
  }

  // The view moved: deciphered pages far from it are let go.
  function forgetFar(pages) {
    Object.keys(blobs).forEach(function (key) {
      var page = parseInt(key, 10);
      var near = pages.some(function (shown) { return Math.abs(shown - page) <= KEEP_NEAR; });
      if (near) return;
      URL.revokeObjectURL(blobs[page]);
      delete blobs[page];
    });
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

  // Loads a data script once; calls back when it has run (or failed, when a
  // later request tries again).
  function loadOnce(src, callback) {
    var state = dataScripts[src];
    if (state === true) {
      callback();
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
      callbacks.forEach(function (waiting) { waiting(); });
    });
  }

  window.svProtectedPage = function (page, data) {
    page = parseInt(page, 10);
    if (!pageRequests.isWaiting(page) || !SV.protection.isUnlocked()) return;
    var url = null;
    try {
      var bytes = SV.crypto.rc4(SV.crypto.base64ToBytes(data), SV.protection.pageKey());
      url = URL.createObjectURL(new Blob([bytes], { type: MIME[book.ext.toLowerCase()] || 'image/jpeg' }));
      remember(page, url);
    } catch (error) {
      url = null;
    }
    pageRequests.answer(page, url);
  };

  window.svTextPositions = function (page, data) {
    var valid = data && Array.isArray(data.boxes) && data.width > 0 && data.height > 0;
    positionRequests.answer(parseInt(page, 10), valid ? data : null);
  };

  fetchStartPage();

  SV.loader = {
    init: function (theBook) {
      book = theBook;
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

    // Calls back with the page's image address, or null while it is locked or
    // missing. Open pages answer at once.
    page: function (page, callback) {
      if (!book.isProtected(page)) callback(book.normalPath + page + '.' + book.ext);
      else if (!SV.protection.isUnlocked()) callback(null);
      else if (blobs[page]) callback(blobs[page]);
      else pageRequests.ask(page, book.normalPath + page + '.js', callback);
    },

    // Shows page `page` in `image` inside `element`: its thumbnail at once,
    // then the page image; `onLoaded` once the page image is in.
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
      SV.loader.page(page, function (url) {
        if (arriving.indexOf(image) < 0) return;   // let go meanwhile
        if (!url) {
          settle(image);
          return;
        }
        image.addEventListener('load', function () {
          if (placeholder) placeholder.remove();
          settle(image);
          onLoaded();
        }, { once: true });
        image.addEventListener('error', function () { settle(image); }, { once: true });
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
      if (!book.isProtected(page)) callback(book.largePath + page + '.' + book.ext);
      else SV.loader.page(page, callback);
    },

    // A thumbnail address, or null for a protected page not yet deciphered.
    thumb: function (page) {
      if (!book.isProtected(page)) return book.thumbPath + page + '.' + book.ext;
      return blobs[page] || null;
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

    // The page texts, loaded on first use; calls back with the list.
    texts: function (callback) {
      if (book.texts.length || !book.textsScript) {
        callback(book.texts);
        return;
      }
      loadOnce(book.textsScript, function () {
        if (!book.texts.length) {
          book.texts = SV.readTexts();
          if (book.texts.length) SV.bus.emit('texts', book.texts);
        }
        callback(book.texts);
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
