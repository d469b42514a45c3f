// Interface texts from the book's `language` list (the first language wins);
// each text has an English fallback so a missing key never shows a blank.
(function (SV) {
  'use strict';

  var FALLBACK = {
    btnFirstPage: 'First page',
    btnPrevPage: 'Previous page',
    btnNextPage: 'Next page',
    btnLastPage: 'Last page',
    btnGoToPage: 'Go to page',
    pageLabel: 'Page',
    btnZoomIn: 'Zoom in',
    btnZoomOut: 'Zoom out',
    btnThumbnails: 'Thumbnails',
    btnOutline: 'Table of contents',
    noOutline: 'This book has no table of contents.',
    btnBookmarks: 'Bookmarks',
    btnSearch: 'Search',
    searchPlaceholder: 'Type the text to find',
    searchFind: 'Find',
    searchNoResult: 'No matches found.',
    searchResults: '{count} results',
    searchTooShort: 'Please type at least two characters.',
    btnShare: 'Share',
    shareCopyLink: 'Copy link',
    shareLinkCopied: 'The link has been copied.',
    btnDownload: 'Download',
    btnFullScreen: 'Full screen',
    btnExitFullScreen: 'Exit full screen',
    btnSoundOn: 'Turn sound on',
    btnSoundOff: 'Turn sound off',
    btnHome: 'Home',
    btnClose: 'Close',
    btnOK: 'OK',
    btnCancel: 'Cancel',
    loading: 'Loading...',
    passwordTitle: 'This book is protected',
    passwordPrompt: 'Please enter the password to open the book.',
    passwordNotice: 'This protection only keeps casual readers out; it is not strong security.',
    passwordUser: 'User name',
    passwordField: 'Password',
    passwordWrong: 'The password is not correct.',
    pageLocked: 'This page is protected.',
    linkOpen: 'Open link',
    // Search and zoom
    searchPosition: '{index} of {count}',
    searchNext: 'Next match',
    searchPrevious: 'Previous match',
    searchClose: 'Close search',
    btnFitWidth: 'Fit width',
    btnFitPage: 'Fit page',
    zoomedPage: 'Zoomed page'
  };

  var table = {};

  SV.i18n = {
    init: function () {
      var list = typeof language !== 'undefined' && Array.isArray(language) ? language : [];
      table = list.length && list[0] && typeof list[0] === 'object' ? list[0] : {};
    }
  };

  // `values` fills "{name}" places of the text.
  SV.t = function (key, values) {
    var text = typeof table[key] === 'string' && table[key] ? table[key] : FALLBACK[key] || key;
    Object.keys(values || {}).forEach(function (name) {
      text = text.split('{' + name + '}').join(String(values[name]));
    });
    return text;
  };
})(window.SV = window.SV || {});
