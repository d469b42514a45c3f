// The book as the writer describes it: settings from bookConfig and the data
// scripts (outline, tabs, annotations, search text), read once into plain values.
(function (SV) {
  'use strict';

  function config() {
    return (typeof bookConfig === 'object' && bookConfig) || {};
  }

  function globalList(name) {
    var value = window[name];
    return Array.isArray(value) ? value : [];
  }

  function number(value, fallback) {
    var parsed = parseFloat(String(value === undefined ? '' : value).replace(',', '.'));
    return isFinite(parsed) && parsed > 0 ? parsed : fallback;
  }

  // A number that may be zero, such as a shadow's strength.
  function amount(value, fallback) {
    var parsed = parseFloat(String(value === undefined ? '' : value).replace(',', '.'));
    return isFinite(parsed) && parsed >= 0 ? parsed : fallback;
  }

  // Page labels written as one comma-separated list, from the first page on.
  function captions(text) {
    return typeof text === 'string' && text.trim() ? text.split(',').map(function (label) { return label.trim(); }) : [];
  }

  function yes(value, fallback) {
    if (value === undefined || value === null || value === '') return fallback;
    return /^(yes|show|true|1)$/i.test(String(value));
  }

  // The download button: the book's PDF, its pages one by one ("<prefix><n>.pdf"
  // in the downloads folder) and the attachments. Shown by choice, or by
  // default when there is something to download.
  function downloadOf(c) {
    var url = c.DownloadURL || c.downloadURL || '';
    var pageCount = Math.max(0, parseInt(c.downloadPages, 10) || 0);
    var attachments = String(c.downloadAttachments || '').split('|').filter(function (address) { return address; });
    return {
      visible: yes(c.DownloadButtonVisible, true) && yes(c.enableDownload, !!(url || pageCount || attachments.length)),
      url: url,
      pageCount: pageCount,
      pagePrefix: String(c.downloadPagePrefix || ''),
      attachments: attachments
    };
  }

  function folder(path, fallback) {
    var text = typeof path === 'string' && path ? path : fallback;
    return /\/$/.test(text) ? text : text + '/';
  }

  // Data scripts the viewer loads itself when it needs them, addressed from
  // the viewer's page; null when the book has none.
  function dataScript(path) {
    return typeof path === 'string' && path ? path : null;
  }

  SV.readList = globalList;

  // Line breaks in the page texts are written as "<br/>"; they are only
  // spacing. The texts of the search script, or those of `list`.
  SV.readTexts = function (list) {
    return (Array.isArray(list) ? list : globalList('textForPages')).map(function (text) {
      return String(text).replace(/<br\s*\/?>/gi, ' ');
    });
  };

  // The copies the writer makes of each page image, smallest first: a small
  // one (thumbnails on dense screens), the screen copy, and a dense one
  // (phones and other screens with several device pixels to a CSS pixel).
  var COPIES = ['small', 'screen', 'dense'];

  // Each page's own width and height, then the eighths of them its screen
  // copy, its dense and its small copy have (0: none; sizes rounded up), and
  // its thumbnail's width and height, as the writer lists them. A book of an
  // earlier writer lists the screen copy's width and height instead, and no
  // other copy. Also where the copies lie.
  function pageImages(total) {
    var images = window.svPageImages && typeof window.svPageImages === 'object' ? window.svPageImages : {};
    var listed = Array.isArray(images.sizes) ? images.sizes : [];
    var paths = {};
    COPIES.forEach(function (name) {
      var path = images[name + 'Path'];
      paths[name] = typeof path === 'string' && path ? folder(path) : null;
    });
    var sizes = [];
    var copies = [];
    var sizeOf = function (width, height) {
      return width > 0 && height > 0 ? { width: width, height: height } : null;
    };
    for (var page = 1; page <= total; page++) {
      var size = Array.isArray(listed[page - 1]) ? listed[page - 1].map(Number) : [];
      var own = sizeOf(size[0], size[1]);
      var inEighths = function (eighths) {
        return own && eighths > 0 && eighths <= 8 ? sizeOf(Math.ceil(own.width * eighths / 8), Math.ceil(own.height * eighths / 8)) : null;
      };
      var found = size.length >= 7
        ? { screen: inEighths(size[2]), dense: inEighths(size[3]), small: inEighths(size[4]), thumb: own && sizeOf(size[5], size[6]) }
        : { screen: own && sizeOf(size[2], size[3]), dense: null, small: null, thumb: null };
      var pageCopies = { thumb: found.thumb };
      COPIES.forEach(function (name) { pageCopies[name] = paths[name] ? found[name] : null; });
      sizes.push(own);
      copies.push(pageCopies);
    }
    return { sizes: sizes, copies: copies, paths: paths };
  }

  // The shape most pages share (the first page's among equals): the book's
  // pages take it, and a page of another shape sits inside it.
  function commonRatio(sizes) {
    var counts = {};
    var best = null;
    sizes.forEach(function (size) {
      if (!size) return;
      var key = (size.width / size.height).toFixed(2);
      counts[key] = (counts[key] || 0) + 1;
      if (!best || counts[key] > counts[best]) best = key;
    });
    return best ? parseFloat(best) : null;
  }

  function flipStyle(value) {
    return /^slide$/i.test(String(value || '')) ? 'slide' : 'flip';
  }

  // The book's look on wide screens comes from the template; a book written
  // with phone settings ("phone..." keys) looks so on phone-sized screens,
  // each falling back to the template's own.
  function looks(c) {
    var wide = { flipStyle: flipStyle(c.FlipStyle), doublePage: yes(c.showDoublePage, true), mainColor: SV.color(c.mainColor) };
    var small = {
      flipStyle: c.phoneFlipStyle ? flipStyle(c.phoneFlipStyle) : wide.flipStyle,
      doublePage: yes(c.phoneShowDoublePage, wide.doublePage),
      mainColor: SV.color(c.phoneMainColor) || wide.mainColor
    };
    return { wide: wide, small: small };
  }

  SV.readBook = function () {
    var c = config();
    var total = Math.max(0, parseInt(c.totalPageCount, 10) || 0);
    var height = number(c.largePageHeight, number(c.pageHeight, 800));
    var images = pageImages(total);
    // In the template's units (the fold shadows are given in them).
    var width = height * (commonRatio(images.sizes) || number(c.largePageWidth, number(c.pageWidth, 600)) / height);
    var securityType = parseInt(c.securityType, 10) || 0;
    var book = {
      total: total,
      pageWidth: width,
      pageHeight: height,
      title: typeof c.bookTitle === 'string' ? c.bookTitle : '',
      ext: /^[a-z0-9]+$/i.test(String(c.pageExt || '')) ? c.pageExt : 'jpg',
      // Page n's size and its copies' sizes by name at n - 1 (null where
      // not known), and the copies' folders by name.
      sizes: images.sizes,
      copies: images.copies,
      copyPaths: images.paths,
      normalPath: folder(c.normalPath, '../files/mobile/'),
      largePath: folder(c.largePath || c.normalPath, '../files/mobile/'),
      thumbPath: folder(c.thumbPath, '../files/thumb/'),
      positionPath: typeof c.searchPositionPath === 'string' && c.searchPositionPath ? folder(c.searchPositionPath) : null,
      hardCover: yes(c.isHardCover, false) || yes(c.HardPageEnable, false),
      barColor: SV.color(c.toolbarColor) || SV.color(c.barColor),
      linkColor: SV.color(c.LinkDownColor) || SV.color(c.linkOverColor) || '#808080',
      linkAlpha: SV.clamp(number(c.LinkAlpha, number(c.linkOverColorAlpha, 0.5)), 0, 1),
      linkTarget: /^_self$/i.test(String(c.OpenWindow || c.linkOpenedWindow || '')) ? '_self' : '_blank',
      background: c.backGroundImgURL || c.mainbgImgUrl || '',
      logo: c.appLogoIcon || '',
      logoLink: c.appLogoLinkURL || '',
      home: {
        visible: yes(c.HomeButtonVisible, false) || yes(c.homeButtonVisible, false),
        url: c.HomeURL || c.btnHomeURL || c.homePage || ''
      },
      download: downloadOf(c),
      share: {
        visible: yes(c.ShareButtonVisible, true) && yes(c.socialShareButtonVisible, true),
        links: typeof c.shareLinksIcon === 'string' ? c.shareLinksIcon : ''
      },
      extraIcons: typeof c.otherIconsConfig === 'string' ? c.otherIconsConfig : '',
      // The book's own pictures for drawn toolbar icons: names and their folder.
      toolbarIcons: typeof c.toolbarIcons === 'string' ? c.toolbarIcons : '',
      toolbarIconsPath: typeof c.toolbarIconsPath === 'string' ? c.toolbarIconsPath : '',
      menu: typeof c.flashMenu === 'string' ? c.flashMenu : '',
      thumbnails: yes(c.ThumbnailsButtonVisible, true) && yes(c.enableThumbnail, true),
      // The arrangement the template asks for: the toolbar above the book
      // ("classic"), a slim bar floating below it ("minimal"), or thumbnails
      // kept open beside it ("sidebar").
      layout: /^(minimal|sidebar)$/i.test(String(c.viewerLayout || '')) ? String(c.viewerLayout).toLowerCase() : 'classic',
      zoom: yes(c.ZoomButtonVisible, true) && yes(c.enableZoomIn, true),
      searchButton: yes(c.SearchButtonVisible, true) && yes(c.searchButtonVisible, true),
      flipSound: yes(c.FlipSound, true) && yes(c.enableFlipSound, true),
      backgroundSound: c.BackgroundSoundURL || c.bacgroundSoundURL || '',
      narrationScript: typeof c.narrationJS === 'string' ? c.narrationJS : '',
      soundButton: yes(c.BackgroundSoundButtonVisible, true),
      // Either setting turns the book to right-to-left reading.
      rightToLeft: yes(c.RightToLeft, false) || yes(c.isRightToLeft, false),
      autoPlay: {
        button: yes(c.AutoPlayButtonVisible, true) && yes(c.enableAutoPlay, false),
        start: yes(c.autoPlayAutoStart, false)
      },
      print: yes(c.PrintButtonVisible, true) && yes(c.enablePrint, false),
      // The widget plug-in placed on the book, as the writer describes it.
      widget: c.widget && typeof c.widget === 'object' ? c.widget : null,
      // The scene around the book, as the writer describes it.
      scene: c.scene && typeof c.scene === 'object' ? c.scene : null,
      fullScreenAtStart: yes(c.exeDefaultFullScreen, false),
      // Settings with a value of their own for narrow screens ("small") and
      // one for the others ("wide"); the narrow one falls back to the wide one.
      pageCaptions: {
        wide: captions(c.pageIndexCaptionStrs),
        small: captions(c.pageNumberCaption).length ? captions(c.pageNumberCaption) : captions(c.pageIndexCaptionStrs)
      },
      totalCaption: {
        wide: typeof c.totalPageNumberCaptionStr === 'string' && c.totalPageNumberCaptionStr ? c.totalPageNumberCaptionStr : '/ {total}',
        small: typeof c.totalPagesCaption === 'string' && c.totalPagesCaption ? c.totalPagesCaption
          : typeof c.totalPageNumberCaptionStr === 'string' && c.totalPageNumberCaptionStr ? c.totalPageNumberCaptionStr : '/ {total}'
      },
      smallToolbar: { wide: yes(c.userSmallMode, false), small: yes(c.MiniStyle, false) },
      centreCovers: { wide: yes(c.moveZideZidoToCenter, true), small: yes(c.retainBookCenter, yes(c.moveZideZidoToCenter, true)) },
      // The fold shadow: widths in the template's page pixels, strengths from 0 to 1.
      fold: {
        wide: {
          left: amount(c.leftPageShadowWidth, 40), right: amount(c.rightPageShadowWidth, 40),
          leftAlpha: SV.clamp(amount(c.pageShadowAlpha, 0.4), 0, 1), rightAlpha: SV.clamp(amount(c.pageShadowAlpha, 0.4), 0, 1)
        },
        small: {
          left: amount(c.LeftShadowWidth, amount(c.leftPageShadowWidth, 40)),
          right: amount(c.RightShadowWidth, amount(c.rightPageShadowWidth, 40)),
          leftAlpha: SV.clamp(amount(c.LeftShadowAlpha, amount(c.pageShadowAlpha, 0.4)), 0, 1),
          rightAlpha: SV.clamp(amount(c.RightShadowAlpha, amount(c.pageShadowAlpha, 0.4)), 0, 1)
        }
      },
      areaBackground: c.innerMainbgImgUrl || '',
      loadingColor: SV.color(c.loadingBackground),
      security: {
        type: securityType,
        openPages: securityType ? Math.max(0, parseInt(c.exceptPages, 10) || 0) : total,
        passwordSalt: String(c.passwordSalt || ''),
        passwordRounds: parseInt(c.passwordRounds, 10) || 0,
        passwordCheck: String(c.singlePasswordCheck || ''),
        // Books of earlier versions: the password's MD5.
        passwordMD5: String(c.singlePasswordMD5 || '').toUpperCase(),
        passwordKey: String(c.singlePasswordKey || ''),
        userKeys: Array.isArray(c.userKeys) ? c.userKeys.map(String) : []
      },
      outline: globalList('ols'),
      tabs: globalList('bmtConfig'),
      tabsLook: { alpha: SV.clamp(amount(c.bookmarkTabAlpha, 1), 0, 1), top: /^top$/i.test(String(c.bookmarkTabPlace || '')) },
      annotations: globalList('pageEditor'),
      texts: SV.readTexts(),
      textsScript: dataScript(c.searchTextJS),
      // The protected pages' texts, sealed, for search after the password.
      lockedTextsScript: dataScript(c.lockedTextJS),
      annotationsScript: dataScript(c.annotationsJS),
      outlineScript: dataScript(c.outlineJS),
      isProtected: function (page) {
        return securityType !== 0 && page > this.security.openPages;
      },
      // A page's own shape: its size, or the book's page size where not known.
      shapeOf: function (page) {
        return this.sizes[page - 1] || { width: this.pageWidth, height: this.pageHeight };
      },
      looks: looks(c)
    };
    // Read at each use, so a window that narrows or widens takes the other look.
    Object.keys(book.looks.wide).forEach(function (key) {
      Object.defineProperty(book, key, {
        enumerable: true,
        get: function () { return book.looks[SV.isNarrowScreen() ? 'small' : 'wide'][key]; }
      });
    });
    return book;
  };
})(window.SV = window.SV || {});
