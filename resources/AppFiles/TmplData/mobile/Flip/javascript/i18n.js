// Interface texts from the book's `language` list: the reader's choice among
// them, kept in the browser, else the first; each text has an English
// fallback so a missing key never shows a blank.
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
    searchTextFailed: 'The text of the book could not be loaded. Please try again.',
    searchLockedPages: 'Pages not searched until the password is given: {count}.',
    btnShare: 'Share',
    shareCopyLink: 'Copy link',
    shareLinkCopied: 'The link has been copied.',
    btnBookMenu: 'Menu',
    btnExtraIcon: 'Link',
    embedCopied: 'The HTML code has been copied.',
    btnDownload: 'Download',
    downloadBook: 'The whole book',
    downloadPage: 'The current page',
    btnFullScreen: 'Full screen',
    btnSound: 'Sound',
    btnAutoFlip: 'Auto flip',
    btnPrint: 'Print',
    btnLanguage: 'Language',
    btnMore: 'More',
    btnHome: 'Home',
    btnClose: 'Close',
    btnOK: 'OK',
    btnCancel: 'Cancel',
    loading: 'Loading...',
    pageFailed: 'This page could not be loaded. It will be tried again when you come back to it.',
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

  var STORE_KEY = 'sv-language';
  var table = {};
  var list = [];

  function stored() {
    try {
      return window.localStorage.getItem(STORE_KEY);
    } catch (error) {
      return null;
    }
  }

  function nameOf(entry) {
    return typeof entry.language === 'string' ? entry.language : '';
  }

  SV.i18n = {
    init: function () {
      var given = typeof language !== 'undefined' && Array.isArray(language) ? language : [];
      list = given.filter(function (entry) { return entry && typeof entry === 'object'; });
      var wanted = stored();
      table = list.filter(function (entry) { return wanted && nameOf(entry) === wanted; })[0] || list[0] || {};
    },

    // The names of the book's languages, when it has more than one to choose from.
    choices: function () {
      var names = list.map(nameOf).filter(function (name) { return name; });
      return names.length > 1 ? names : [];
    },

    current: function () {
      return nameOf(table);
    },

    // Keeps the reader's language and opens the book again in it.
    choose: function (name) {
      try {
        window.localStorage.setItem(STORE_KEY, name);
      } catch (error) {
        return;
      }
      location.reload();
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
