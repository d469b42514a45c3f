// The toolbar, the page-number field and the keyboard. Every command is an
// action with a drawn icon; the actions that do not fit the bar's width go
// into the "more" menu, least needed first, so none is ever out of reach.
(function (SV) {
  'use strict';

  // Which actions leave the bar first when it is too narrow.
  var OVERFLOW_ORDER = ['first', 'last', 'home', 'download', 'language', 'print', 'fullscreen', 'autoplay', 'sound',
    'share', 'bookmenu', 'zoom-out', 'zoom-in', 'search', 'thumbnails', 'outline'];

  var book, bar, field, totalLabel, more;
  var pictures = {};
  var fieldCharacters = 0;
  var actions = [];          // in the bar's order
  var byName = {};

  function narrow() {
    return SV.panel.isNarrow();
  }

  function visible(element) {
    return !!element && element.isConnected && !element.hidden && element.getClientRects().length > 0;
  }

  // --- Actions
  //
  // An action: name, label, icon (a name, or a function giving it from the
  // state), and one of: run (its command; a toggle also has pressed, a
  // function giving its state), href (a link), menu (a function making its
  // pop-up menu) or panel (the name of the panel section it opens).

  function control(action) {
    var node;
    if (action.href) {
      node = SV.el('a', Object.assign({ href: action.href }, action.linkAttributes || {}));
    } else {
      node = SV.el('button', { type: 'button' });
      node.addEventListener('click', function () { activate(action); });
      if (action.menu) {
        node.setAttribute('aria-haspopup', 'menu');
        node.setAttribute('aria-expanded', 'false');
        node.addEventListener('keydown', function (event) {
          if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
          event.preventDefault();
          openMenu(action, node, { last: event.key === 'ArrowUp' });
        });
      }
      if (action.panel) {
        node.setAttribute('aria-expanded', 'false');
        node.setAttribute('aria-controls', 'sv-panel');
      }
      if (action.pressed) node.setAttribute('aria-pressed', String(!!action.pressed()));
    }
    node.className = 'sv-btn sv-btn-' + action.name;
    node.setAttribute('data-action', action.name);
    node.setAttribute('title', action.label);
    node.setAttribute('aria-label', action.label);
    node.appendChild(SV.el('span', { className: 'sv-icon', 'aria-hidden': 'true' }));
    action.element = node;
    drawIcon(action);
    return node;
  }

  function iconName(action) {
    return typeof action.icon === 'function' ? action.icon() : action.icon;
  }

  // The drawn icon of an action, the book's picture in its place, or the
  // picture of an extra icon.
  function iconOf(action) {
    if (action.picture) return SV.el('img', { src: action.picture, alt: '', className: 'sv-picture' });
    var name = iconName(action);
    var replaced = pictures[name];
    return replaced ? SV.el('img', { src: replaced, alt: '', className: 'sv-picture', 'data-icon': name }) : SV.icon(name);
  }

  function drawIcon(action) {
    var holder = action.element.querySelector('.sv-icon');
    SV.clear(holder);
    holder.appendChild(iconOf(action));
  }

  // Where the focus goes back to once a panel or menu of `action` closes: its
  // button while it shows, else the "more" button that stands for it.
  function homeOf(action) {
    return function () {
      return visible(action.element) ? action.element : more;
    };
  }

  function openMenu(action, anchor, options) {
    if (SV.menu.isOpenFor(anchor)) {
      SV.menu.close(true);
      return;
    }
    SV.menu.open(anchor, action.menu(), Object.assign({ returnTo: anchor }, options || {}));
  }

  function activate(action) {
    if (action.menu) openMenu(action, visible(action.element) ? action.element : more);
    else if (action.panel) SV.panel.toggle(action.panel, homeOf(action));
    else action.run();
  }

  // Brings the action's states (pressed, icon) up to date on its button.
  function refresh(name) {
    var action = byName[name];
    if (!action || !action.element) return;
    if (action.pressed) action.element.setAttribute('aria-pressed', String(!!action.pressed()));
    drawIcon(action);
  }

  // --- The "more" menu: the actions the bar has no room for.

  function moreMenu() {
    var list = SV.el('ul', { className: 'sv-menu', role: 'menu' });
    actions.forEach(function (action) {
      if (!action.element.hidden) return;
      var item = SV.el('li', { role: 'none' });
      var entry;
      if (action.href) {
        entry = SV.el('a', Object.assign({ href: action.href, role: 'menuitem' }, action.linkAttributes || {}));
      } else {
        entry = SV.el('button', { type: 'button', role: action.pressed ? 'menuitemcheckbox' : 'menuitem' });
        if (action.pressed) entry.setAttribute('aria-checked', String(!!action.pressed()));
        if (action.menu) entry.setAttribute('aria-haspopup', 'menu');
        entry.addEventListener('click', function () { activate(action); });
      }
      entry.setAttribute('data-action', action.name);
      entry.appendChild(SV.el('span', { className: 'sv-icon', 'aria-hidden': 'true' })).appendChild(iconOf(action));
      entry.appendChild(SV.el('span', {}, action.label));
      item.appendChild(entry);
      list.appendChild(item);
    });
    return list;
  }

  // --- Fitting the bar

  function gapOf(element) {
    return parseFloat(getComputedStyle(element).columnGap) || 0;
  }

  // The width the bar's fixed controls need; the title takes what is left.
  function neededWidth() {
    var style = getComputedStyle(bar);
    var groups = Array.prototype.filter.call(bar.children, function (group) { return group.getClientRects().length > 0; });
    var total = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight) + gapOf(bar) * Math.max(0, groups.length - 1);
    groups.forEach(function (group) {
      var controls = Array.prototype.filter.call(group.children, function (child) {
        return !child.classList.contains('sv-title') && child.getClientRects().length > 0;
      });
      controls.forEach(function (item) { total += item.getBoundingClientRect().width; });
      total += gapOf(group) * Math.max(0, controls.length - 1);
    });
    return total;
  }

  function fit() {
    if (SV.menu.isOpen()) SV.menu.close(false);
    actions.forEach(function (action) { action.element.hidden = false; });
    more.hidden = true;
    var room = bar.clientWidth;
    if (neededWidth() <= room) return;
    more.hidden = false;
    // The book's own icons leave the bar first.
    var extras = actions.filter(function (action) { return action.picture; }).map(function (action) { return action.name; });
    extras.concat(OVERFLOW_ORDER).some(function (name) {
      if (!byName[name]) return false;
      byName[name].element.hidden = true;
      return neededWidth() <= room;
    });
  }

  // --- Page numbers, as the book labels them

  function captions() {
    return narrow() ? book.pageCaptions.small : book.pageCaptions.wide;
  }

  function caption(page) {
    var labels = captions();
    return labels[page - 1] ? labels[page - 1] : String(page);
  }

  function pageOf(text) {
    var wanted = text.trim().toLowerCase();
    var labels = captions();
    for (var i = 0; i < labels.length && i < book.total; i++) {
      if (labels[i].toLowerCase() === wanted) return i + 1;
    }
    var page = /^\d+$/.test(wanted) ? parseInt(wanted, 10) : NaN;
    return page >= 1 && page <= book.total ? page : null;
  }

  // Wide enough for the longest label, or two of them in spreads.
  function fieldWidth() {
    var longest = String(book.total).length;
    captions().forEach(function (label) { longest = Math.max(longest, label.length); });
    var characters = Math.min(16, SV.view.mode() === 'double' ? 2 * longest + 1 : longest);
    if (characters === fieldCharacters) return;
    fieldCharacters = characters;
    field.style.width = 'calc(' + characters + 'ch + 20px)';
    // The room left in the bar changed with it.
    if (more) fit();
  }

  function showPageNumbers() {
    var pages = SV.view.pages();
    fieldWidth();
    if (document.activeElement !== field && pages.length) field.value = pages.map(caption).join('-');
    totalLabel.textContent = (narrow() ? book.totalCaption.small : book.totalCaption.wide).split('{total}').join(String(book.total));
  }

  function pageField() {
    var form = SV.el('form', { className: 'sv-page-form' });
    // Page labels may hold letters: the phone's keyboard then offers them.
    var labelled = book.pageCaptions.wide.length > 0 || book.pageCaptions.small.length > 0;
    field = SV.el('input', { type: 'text', inputmode: labelled ? null : 'numeric', enterkeyhint: 'go', className: 'sv-page-field',
      'aria-label': SV.t('btnGoToPage') });
    totalLabel = SV.el('span', { className: 'sv-page-total' });
    form.appendChild(field);
    form.appendChild(totalLabel);
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      var page = pageOf(field.value);
      field.blur();
      if (page) SV.jumpTo(page);
      showPageNumbers();
    });
    field.addEventListener('focus', function () { field.select(); });
    return form;
  }

  // --- Commands

  function fullScreen() {
    var doc = document;
    if (doc.fullscreenElement) doc.exitFullscreen();
    else if (doc.documentElement.requestFullscreen) doc.documentElement.requestFullscreen().catch(function () {});
  }

  // Browsers only go full screen at the reader's own action: the book asks at the first one.
  function fullScreenAtFirstAction() {
    var first = function () {
      document.removeEventListener('pointerdown', first, true);
      document.removeEventListener('keydown', first, true);
      if (!document.fullscreenElement && document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function () {});
      }
    };
    document.addEventListener('pointerdown', first, true);
    document.addEventListener('keydown', first, true);
  }

  function languageMenu() {
    var list = SV.el('ul', { className: 'sv-menu', role: 'menu' });
    SV.i18n.choices().forEach(function (name) {
      var item = SV.el('li', { role: 'none' });
      var entry = SV.el('button', { type: 'button', role: 'menuitemradio', 'aria-checked': String(name === SV.i18n.current()) }, name);
      entry.addEventListener('click', function () { if (name !== SV.i18n.current()) SV.i18n.choose(name); });
      item.appendChild(entry);
      list.appendChild(item);
    });
    return list;
  }

  // The actions of this book, by group of the bar.
  function makeActions() {
    var rtl = book.rightToLeft;
    var start = [];
    var home = SV.share.homeUrl(book);
    if (home) start.push({ name: 'home', label: SV.t('btnHome'), icon: 'home', href: home });
    SV.extraIcons.actions(book).forEach(function (action) { start.push(action); });

    // A right-to-left book goes forward to the left: its "next" stands on the left.
    var first = { name: 'first', label: SV.t('btnFirstPage'), icon: rtl ? 'end-right' : 'end-left', run: SV.view.first };
    var prev = { name: 'prev', label: SV.t('btnPrevPage'), icon: rtl ? 'arrow-right' : 'arrow-left', run: SV.view.prev };
    var next = { name: 'next', label: SV.t('btnNextPage'), icon: rtl ? 'arrow-left' : 'arrow-right', run: SV.view.next };
    var last = { name: 'last', label: SV.t('btnLastPage'), icon: rtl ? 'end-left' : 'end-right', run: SV.view.last };
    var pages = rtl ? [last, next, 'field', prev, first] : [first, prev, 'field', next, last];

    var end = [];
    if (book.zoom) {
      end.push({ name: 'zoom-in', label: SV.t('btnZoomIn'), icon: 'zoom-in', run: SV.zoom.zoomIn });
      end.push({ name: 'zoom-out', label: SV.t('btnZoomOut'), icon: 'zoom-out', run: SV.zoom.zoomOut });
    }
    [['outline', 'btnOutline', 'contents'], ['thumbnails', 'btnThumbnails', 'thumbnails'], ['search', 'btnSearch', 'search']]
      .forEach(function (entry) {
        if (SV.panel.has(entry[0])) end.push({ name: entry[0], label: SV.t(entry[1]), icon: entry[2], panel: entry[0] });
      });
    if (book.autoPlay.button || book.autoPlay.start) {
      end.push({ name: 'autoplay', label: SV.t('btnAutoFlip'), icon: function () { return SV.autoPlay.isOn() ? 'pause' : 'play'; },
        pressed: SV.autoPlay.isOn, run: SV.autoPlay.toggle });
    }
    if (book.print) end.push({ name: 'print', label: SV.t('btnPrint'), icon: 'print', run: SV.print.run });
    if (SV.bookMenu.has(book)) {
      var bookMenu = { name: 'bookmenu', label: SV.t('btnBookMenu'), icon: 'menu' };
      bookMenu.menu = function () { return SV.bookMenu.menu(book, homeOf(bookMenu)); };
      end.push(bookMenu);
    }
    if (book.share.visible) end.push({ name: 'share', label: SV.t('btnShare'), icon: 'share', menu: function () { return SV.share.menu(book); } });
    var download = SV.share.downloadUrl(book);
    if (book.download.pageCount || book.download.attachments.length) {
      // More than one file: the button opens the list of what can be downloaded.
      end.push({ name: 'download', label: SV.t('btnDownload'), icon: 'download', menu: function () { return SV.share.downloadMenu(book); } });
    } else if (download) {
      end.push({ name: 'download', label: SV.t('btnDownload'), icon: 'download', href: download,
        linkAttributes: { download: '', target: '_blank', rel: 'noopener' } });
    }
    if (SV.sound.hasSound(book) && book.soundButton) {
      end.push({ name: 'sound', label: SV.t('btnSound'), icon: function () { return SV.sound.isOn() ? 'sound-on' : 'sound-off'; },
        pressed: SV.sound.isOn, run: function () { SV.sound.toggle(); refresh('sound'); } });
    }
    if (SV.i18n.choices().length) end.push({ name: 'language', label: SV.t('btnLanguage'), icon: 'language', menu: languageMenu });
    if (document.fullscreenEnabled) {
      end.push({ name: 'fullscreen', label: SV.t('btnFullScreen'), icon: function () { return document.fullscreenElement ? 'exit-full-screen' : 'full-screen'; },
        pressed: function () { return !!document.fullscreenElement; }, run: fullScreen });
    }
    return { start: start, pages: pages, end: end };
  }

  function fill(group, list) {
    list.forEach(function (action) {
      if (action === 'field') {
        group.appendChild(pageField());
        return;
      }
      actions.push(action);
      byName[action.name] = action;
      group.appendChild(control(action));
    });
  }

  // --- Keyboard

  function typing(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  }

  function keyboard() {
    document.addEventListener('keydown', function (event) {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      if (SV.protection.isPrompting()) return;
      if (event.key === 'Escape') {
        if (SV.menu.isOpen()) SV.menu.close(true);
        else if (SV.zoom.isActive()) SV.zoom.reset();
        else if (SV.panel.isOpen()) SV.panel.close();
        return;
      }
      if (typing(event.target)) return;
      var forward = book.rightToLeft ? 'ArrowLeft' : 'ArrowRight';
      var back = book.rightToLeft ? 'ArrowRight' : 'ArrowLeft';
      var actionsByKey = { PageDown: SV.view.next, PageUp: SV.view.prev, Home: SV.view.first, End: SV.view.last,
        '+': SV.zoom.zoomIn, '-': SV.zoom.zoomOut };
      actionsByKey[forward] = SV.view.next;
      actionsByKey[back] = SV.view.prev;
      if (!actionsByKey[event.key]) return;
      event.preventDefault();
      actionsByKey[event.key]();
    });
  }

  SV.toolbar = {
    init: function (theBook) {
      book = theBook;
      pictures = SV.extraIcons.replacedPictures(book.toolbarIcons, book.toolbarIconsPath);
      // Its place and colours are the book style's, there from the start.
      bar = document.getElementById('sv-toolbar');
      var start = SV.el('div', { className: 'sv-group sv-group-start' });
      var middle = SV.el('div', { className: 'sv-group sv-group-pages' });
      var end = SV.el('div', { className: 'sv-group sv-group-end' });

      var logo = SV.share.logo(book);
      if (logo) start.appendChild(logo);
      var groups = makeActions();
      fill(start, groups.start);
      start.appendChild(SV.el('h1', { className: 'sv-title' }, book.title));
      fill(middle, groups.pages);
      fill(end, groups.end);
      more = control({ name: 'more', label: SV.t('btnMore'), icon: 'more', menu: moreMenu });
      end.appendChild(more);

      bar.appendChild(start);
      bar.appendChild(middle);
      bar.appendChild(end);
      SV.menu.init(bar);

      var showView = function (pages) {
        showPageNumbers();
        var atStart = pages[0] <= 1;
        var atEnd = pages[pages.length - 1] >= book.total;
        byName.prev.element.disabled = byName.first.element.disabled = atStart;
        byName.next.element.disabled = byName.last.element.disabled = atEnd;
      };
      SV.bus.on('view', function (view) { showView(view.pages); });
      // The view shown before the toolbar came.
      if (SV.view.pages().length) showView(SV.view.pages());
      SV.bus.on('zoom', function (zoom) {
        bar.classList.toggle('sv-zoom-on', zoom.active);
      });
      SV.bus.on('panel', function (state) {
        actions.forEach(function (action) {
          if (action.panel) action.element.setAttribute('aria-expanded', String(state.name === action.panel));
        });
      });
      SV.bus.on('autoplay', function () { refresh('autoplay'); });
      document.addEventListener('fullscreenchange', function () { refresh('fullscreen'); });
      if (book.fullScreenAtStart) fullScreenAtFirstAction();
      keyboard();

      if (window.ResizeObserver) new ResizeObserver(function () { showPageNumbers(); fit(); }).observe(bar);
      else window.addEventListener('resize', fit);
      fit();
    }
  };
})(window.SV = window.SV || {});
