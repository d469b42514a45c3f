// Page addresses and the book's data, loaded only when asked for. Open pages
// are plain images; every image of a protected page arrives as a script
// holding the enciphered image, and is shown through a blob: address once the
// book is unlocked. Word boxes for search highlights are scripts too, one per
// page. A protected page's texts, word boxes, outline captions and
// annotations are sealed under the page key and a salt of their own, and are
// opened only after the password.
//
// Each page has up to three images: its screen copy, sized for screens, a
// dense copy for screens with several device pixels to a CSS pixel (phones),
// and the page image itself. The smallest that does not show enlarged is
// fetched; the page image only on large dense screens, or zoomed in.
//
// The shown pages come first: each is painted at once from its thumbnail and
// swapped for its image when that arrives. Only then are the neighbouring
// pages (see the view), the page links and the outline fetched, and the page
// texts only when search is first used. Images of pages the reader has left
// are let go, so memory stays bounded however far the reader turns.
(function (SV) {
  'use strict';

  var KEEP_NEAR = 4;       // deciphered pages kept this far from the view
  var EMPTY_IMAGE = 'data:,';
  // A screen copy is shown at most this many times enlarged; beyond, the page
  // image itself is fetched (the viewer's page chooses page 1's the same way).
  var ENLARGE_LIMIT = 1 / 0.9;
  var DECODE_AFTER = 300;  // ms on a view before the next one's images are decoded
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
  var imageTypes = {};     // image script's address -> the type of the image it holds
  var positions = {};      // page -> word boxes, or null when there are none
  var positionRequests = new ScriptRequests();
  var arriving = [];       // images of shown pages still on their way
  var afterShown = null;   // work that waits for them
  var warming = [];        // images fetched ahead of being shown
  var decoding = null;     // the timer that decodes some of them
  var fetchedSizes = {};   // page -> the largest of its images fetched: it serves at every smaller size
  var dataScripts = {};    // address -> callbacks waiting, or true once run
  var lockedTextsIn = false;
  // The locked pages' outline captions and annotations, sealed until the
  // password opens them: {salt, data}.
  var sealedOutline = null;
  var sealedAnnotations = null;

  function remember(address, page, url) {
    if (blobs[address]) URL.revokeObjectURL(blobs[address].url);
    blobs[address] = { page: page, url: url };
  }

  // The view moved: deciphered pages far from it are let go, and pages far
  // from it go back to their screen copies.
  function forgetFar(pages) {
    var far = function (page) {
      return !pages.some(function (shown) { return Math.abs(shown - page) <= KEEP_NEAR; });
    };
    Object.keys(blobs).forEach(function (address) {
      if (!far(blobs[address].page)) return;
      URL.revokeObjectURL(blobs[address].url);
      delete blobs[address];
    });
    Object.keys(fetchedSizes).forEach(function (page) {
      if (far(parseInt(page, 10))) delete fetchedSizes[page];
    });
  }

  // The address a script is loaded from, as the script itself sees it.
  function absolute(src) {
    return new URL(src, document.baseURI).href;
  }

  // A protected page's image, of type `ext`, from its script at `src`, once
  // unlocked.
  function lockedImage(src, ext, callback) {
    var address = absolute(src);
    if (blobs[address]) {
      callback(blobs[address].url);
      return;
    }
    if (!imageRequests.isWaiting(address)) imageTypes[address] = MIME[ext.toLowerCase()] || 'image/jpeg';
    imageRequests.ask(address, address, callback);
  }

  // Calls back with the address of page `page`'s image in `folder` (the
  // image "N.<ext>", `ext` the book's page images' unless given, or for a
  // protected page its script "N.js"), or with null while the page is locked
  // or when its script failed. Every image of a page is asked for here. Open
  // pages answer at once.
  function pageImage(folder, page, callback, ext) {
    if (!book.isProtected(page)) callback(folder + page + '.' + (ext || book.ext));
    else if (!SV.protection.isUnlocked()) callback(null);
    else lockedImage(folder + page + '.js', ext || book.ext, callback);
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

  // The images a page on the stage may show, smallest first.
  var SIZES = ['screen', 'dense', 'whole'];

  // The size in pixels of the copy `name` of a page ("small", "screen",
  // "dense" or "thumb"), or null when the book has none; `whole` when it has
  // all the page image's pixels.
  function copyOf(page, name) {
    var copy = book.copies[page - 1] && book.copies[page - 1][name];
    var size = book.sizes[page - 1];
    if (!copy || !size) return null;
    return { width: copy.width, height: copy.height, whole: copy.width >= size.width && copy.height >= size.height };
  }

  // How many times an image shown `across` CSS pixels wide for `pixels`
  // of its own is enlarged on this screen.
  function enlargement(across, pixels) {
    return across * (window.devicePixelRatio || 1) / pixels;
  }

  // Whether `copy` shows sharp in a box of `box` CSS pixels: enlarged no
  // more than ENLARGE_LIMIT.
  function sharpIn(copy, box) {
    return copy.whole || Math.max(enlargement(box.width, copy.width), enlargement(box.height, copy.height)) <= ENLARGE_LIMIT;
  }

  // Which image of `page` shows it in a box of `box` CSS pixels: the
  // smallest of its copies that shows sharp, else the page image ("whole");
  // a larger image once fetched keeps serving.
  function sizeFor(page, box) {
    var copies = SIZES.filter(function (name) { return name !== 'whole' && copyOf(page, name); });
    if (!copies.length) return 'whole';
    var wanted = 'whole';
    for (var i = 0; i < copies.length; i++) {
      var copy = copyOf(page, copies[i]);
      if (sharpIn(copy, box)) {
        wanted = copies[i];
        break;
      }
      if (copy.whole) return copies[i];
    }
    var fetched = fetchedSizes[page];
    return fetched && SIZES.indexOf(fetched) > SIZES.indexOf(wanted) ? fetched : wanted;
  }

  // The page's image of `size`, as pageImage gives it.
  function imageOf(page, size, callback) {
    if (size === 'whole') pageImage(book.normalPath, page, callback);
    else pageImage(book.copyPaths[size], page, callback, 'jpg');
  }

  // Notes that `page`'s image of `size` is on its way: it serves every
  // smaller size from now on.
  function fetching(page, size) {
    if (SIZES.indexOf(size) > SIZES.indexOf(fetchedSizes[page])) fetchedSizes[page] = size;
  }

  // `shape` grown or shrunk to fill `box`.
  function fitted(shape, box) {
    var scale = Math.min(box.width / shape.width, box.height / shape.height);
    return { width: shape.width * scale, height: shape.height * scale };
  }

  // The start page begins to load while the rest of the viewer arrives; the
  // browser hands the same image to the page when it is built. It is at most
  // as large as the window, as the viewer's page reckons when it fetches page
  // 1 even earlier. The loading note shows page 1's thumbnail: a link to
  // another page gets that page's.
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
    if (!open) return;
    var shape = book.sizes[page - 1];
    var size = shape ? sizeFor(page, fitted(shape, { width: innerWidth, height: innerHeight })) : 'whole';
    fetching(page, size);
    imageOf(page, size, function (url) { warming = [fetchImage(url, 'high')]; });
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
      url = URL.createObjectURL(new Blob([bytes], { type: imageTypes[address] }));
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

  // The sealed parts come with the outline's and the annotations' scripts;
  // they are opened once both the script and the password are in.
  window.svLockedOutline = function (salt, data) {
    sealedOutline = { salt: salt, data: data };
  };

  window.svLockedAnnotations = function (salt, data) {
    sealedAnnotations = { salt: salt, data: data };
  };

  function opened(sealed) {
    return sealed && SV.protection.isUnlocked() ? openSealed(sealed.salt, sealed.data) : null;
  }

  // Gives the outline's entries on locked pages their captions, numbered in
  // outline order (each entry before its children); true when it did.
  function openOutline() {
    var captions = opened(sealedOutline);
    captions = captions && captions.captions;
    if (!captions || typeof captions !== 'object') return false;
    sealedOutline = null;
    var number = 0;
    (function walk(items) {
      (Array.isArray(items) ? items : []).forEach(function (item) {
        if (!item || typeof item !== 'object') return;
        var caption = captions[number++];
        if (typeof caption === 'string') item.caption = caption;
        walk(item.children);
      });
    })(book.outline);
    return true;
  }

  // Puts the locked pages' annotations in their places; true when it did.
  function openAnnotations() {
    var sealed = opened(sealedAnnotations);
    var first = sealed && parseInt(sealed.first, 10);
    if (!(first >= 1) || !Array.isArray(sealed.pages)) return false;
    sealedAnnotations = null;
    sealed.pages.forEach(function (page, index) {
      if (Array.isArray(page)) book.annotations[first - 1 + index] = page;
    });
    return true;
  }

  fetchStartPage();

  SV.loader = {
    init: function (theBook) {
      book = theBook;
      // Texts already searched take the protected pages' in once the
      // password has opened them.
      SV.bus.on('unlocked', function () {
        if (openOutline()) SV.bus.emit('outline', book.outline);
        if (openAnnotations()) SV.bus.emit('annotations', book.annotations);
        if (!book.texts.length) return;
        loadLockedTexts(function () {
          if (lockedTextsIn) SV.bus.emit('texts', book.texts);
        });
      });
      SV.bus.on('view', function (view) {
        forgetFar(view.pages);
        whenShown(function () {
          SV.bus.emit('view-ready', view);
          SV.loader.annotations(function () {});
        });
      });
    },

    // See pageImage.
    image: pageImage,

    // Shows page `page` in `image` inside `element`, a box of `box` CSS
    // pixels: its thumbnail at once, then the page's image of the size the
    // box needs (see sizeFor); `onLoaded` once that is in. A page image that
    // cannot be had says so in the page; the page element built on the next
    // visit tries again.
    fill: function (element, image, page, box, onLoaded) {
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
      var size = sizeFor(page, box);
      imageOf(page, size, function (url) {
        if (arriving.indexOf(image) < 0) return;   // let go meanwhile
        if (!url) {
          failed();
          return;
        }
        image.addEventListener('load', function () {
          image.setAttribute('data-size', size);
          if (placeholder) placeholder.remove();
          settle(image);
          onLoaded();
          if (image.svWanted) SV.loader.sharpen(image, page, image.svWanted);
        }, { once: true });
        image.addEventListener('error', function () {
          if (arriving.indexOf(image) >= 0) failed();
        }, { once: true });
        image.src = url;
      });
    },

    // Fetches the images of pages that may be shown next, each { page, box }
    // as for `fill`, behind the shown ones. Those `ahead` are also decoded
    // once the reader stays on the view a moment, so that a turn to them
    // waits neither for the network nor for decoding; decoded images take
    // much memory, so pages turned past quickly, and those `behind`, are not.
    prepare: function (ahead, behind) {
      warming = [];
      clearTimeout(decoding);
      var fetch = function (wanted, decode) {
        if (book.isProtected(wanted.page) && !SV.protection.isUnlocked()) return;
        imageOf(wanted.page, sizeFor(wanted.page, wanted.box), function (url) {
          if (!url) return;
          var image = fetchImage(url, 'low');
          image.svDecode = decode;
          warming.push(image);
        });
      };
      ahead.forEach(function (wanted) { fetch(wanted, true); });
      behind.forEach(function (wanted) { fetch(wanted, false); });
      decoding = setTimeout(function () {
        warming.forEach(function (image) {
          if (image.svDecode) image.decode().catch(function () { /* fetched again when its page is built */ });
        });
      }, DECODE_AFTER);
    },

    // Gives a page shown in a box of `box` CSS pixels (zoomed, or in a larger
    // window) a larger image when the one it shows would be enlarged too
    // much; the one it shows stays until the larger one is in.
    sharpen: function (image, page, box) {
      if (!image.getAttribute('data-size')) image.svWanted = box;   // once its first image is in
      var shown = image.getAttribute('data-size');
      var wanted = shown && sizeFor(page, box);
      if (!shown || image.svSharpening || SIZES.indexOf(wanted) <= SIZES.indexOf(shown)) return;
      image.svSharpening = true;
      fetching(page, wanted);
      imageOf(page, wanted, function (url) {
        if (!url || image.svLetGo) return;
        var whole = new Image();
        whole.onload = function () {
          image.svSharpening = false;
          if (image.svLetGo) return;
          image.src = url;
          image.setAttribute('data-size', wanted);
        };
        // The copy stays; the next zoom or resize tries again.
        whole.onerror = function () { image.svSharpening = false; };
        whole.src = url;
      });
    },

    // Lets the images of a page that left the stage go. An image whose src
    // is removed while it loads stays alive in Chromium, with its page; an
    // empty address ends the load instead.
    release: function (element) {
      element.querySelectorAll('img').forEach(function (image) {
        image.svLetGo = true;
        settle(image);
        image.src = EMPTY_IMAGE;
      });
    },

    // The large page, for printing.
    large: function (page, callback) {
      SV.loader.image(book.largePath, page, callback);
    },

    // A thumbnail address for a thumbnail drawn `width` CSS pixels wide, or
    // null for a protected page not yet deciphered. Where the thumbnail
    // would show enlarged (a dense screen), or the book has none of its own,
    // the smallest copy that shows sharp serves instead.
    thumb: function (page, width) {
      if (book.isProtected(page)) {
        var addresses = Object.keys(blobs).filter(function (key) { return blobs[key].page === page; });
        return addresses.length ? blobs[addresses[0]].url : null;
      }
      var size = book.sizes[page - 1];
      var box = size && width > 0 ? { width: width, height: width * size.height / size.width } : null;
      var own = book.thumbPath !== book.normalPath;
      var thumb = own && copyOf(page, 'thumb');
      if (own && (!thumb || !box || sharpIn(thumb, box))) return book.thumbPath + page + '.' + book.ext;
      var copies = ['small', 'screen'].filter(function (name) { return copyOf(page, name); });
      var sharp = copies.filter(function (name) { return box && sharpIn(copyOf(page, name), box); })[0];
      // The screen copy is as sharp as a thumbnail needs to be.
      var chosen = sharp || copies[copies.length - 1];
      return chosen ? book.copyPaths[chosen] + page + '.jpg' : book.thumbPath + page + '.' + book.ext;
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

    // The outline, loaded after the first page.
    outline: function (callback) {
      if (book.outline.length || !book.outlineScript) {
        callback(book.outline);
        return;
      }
      loadOnce(book.outlineScript, function () {
        if (!book.outline.length) book.outline = SV.readList('ols');
        openOutline();
        callback(book.outline);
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
          openAnnotations();
          if (book.annotations.length) SV.bus.emit('annotations', book.annotations);
        }
        callback(book.annotations);
      });
    }
  };
})(window.SV = window.SV || {});
