// Page addresses, loaded only when asked for. Open pages are plain images;
// protected pages arrive as scripts holding the enciphered image and are shown
// through blob: addresses once the book is unlocked. Word boxes for search
// highlights are scripts too, one per page.
(function (SV) {
  'use strict';

  var KEEP_BLOBS = 24;     // deciphered pages kept; older ones are let go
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
  var blobOrder = [];
  var pageRequests = new ScriptRequests();
  var positions = {};      // page -> word boxes, or null when there are none
  var positionRequests = new ScriptRequests();

  function remember(page, url) {
    blobs[page] = url;
    blobOrder.push(page);
    while (blobOrder.length > KEEP_BLOBS) {
      var old = blobOrder.shift();
      URL.revokeObjectURL(blobs[old]);
      delete blobs[old];
    }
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

  SV.loader = {
    init: function (theBook) {
      book = theBook;
    },

    // Calls back with the page's image address, or null while it is locked or
    // missing. Open pages answer at once.
    page: function (page, callback) {
      if (!book.isProtected(page)) callback(book.normalPath + page + '.' + book.ext);
      else if (!SV.protection.isUnlocked()) callback(null);
      else if (blobs[page]) callback(blobs[page]);
      else pageRequests.ask(page, book.normalPath + page + '.js', callback);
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
    }
  };
})(window.SV = window.SV || {});
