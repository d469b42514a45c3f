// The table of contents as a tree: the first level shows, deeper levels open
// on demand (click on the arrow, Right and Left keys) and are only built when
// opened, so a long outline stays short. The tree is one Tab stop; Up, Down,
// Home, End and typed letters move inside it, Enter opens the entry's page.
// The section being read is marked and follows the book.
(function (SV) {
  'use strict';

  var book;
  var entries = [];          // every entry, in outline order
  var roots = [];
  var tree = null;           // the tree while the panel shows it
  var active = null;         // the entry holding the tree's Tab stop
  var here = null;           // the entry of the section being read
  var chosen = null;         // the entry the reader opened last
  var typed = { text: '', time: 0 };

  function collect(items, parent, level) {
    var list = [];
    (Array.isArray(items) ? items : []).forEach(function (item) {
      if (!item || typeof item !== 'object') return;
      var page = parseInt(item.page, 10);
      var entry = { item: item, caption: String(item.caption === undefined ? '' : item.caption), page: page,
        open: page >= 1 && page <= book.total, level: level, parent: parent, index: entries.length,
        element: null, expanded: false };
      entries.push(entry);
      entry.children = collect(item.children, entry, level + 1);
      list.push(entry);
    });
    return list;
  }

  // --- Building

  // An entry on a locked page has its caption once the password opened it;
  // until then it reads as the locked page it opens.
  function isLocked(entry) {
    return !entry.caption && entry.open && book.isProtected(entry.page) && !SV.protection.isUnlocked();
  }

  function build(entry) {
    var locked = isLocked(entry);
    var caption = locked ? SV.t('pageLabel') + ' ' + entry.page : entry.caption;
    var node = SV.el('li', { role: 'treeitem', className: 'sv-tree-item' + (locked ? ' sv-tree-locked' : ''), tabindex: '-1',
      'aria-level': entry.level, 'data-page': entry.open ? entry.page : null, 'data-index': entry.index,
      'aria-label': locked ? caption + ', ' + SV.t('pageLocked') : entry.open ? caption + ', ' + SV.t('pageLabel') + ' ' + entry.page : caption,
      'aria-disabled': entry.open ? null : 'true' });
    var row = SV.el('div', { className: 'sv-tree-row' });
    var toggle = SV.el('span', { className: 'sv-tree-toggle', 'aria-hidden': 'true' });
    if (entry.children.length) {
      toggle.appendChild(SV.icon('chevron'));
      node.setAttribute('aria-expanded', 'false');
    }
    row.appendChild(toggle);
    row.appendChild(SV.el('span', { className: 'sv-tree-caption' }, caption));
    if (entry.open && !locked) row.appendChild(SV.el('span', { className: 'sv-tree-page', 'aria-hidden': 'true' }, entry.page));
    node.appendChild(row);
    entry.element = node;
    entry.expanded = false;
    if (entry === here) node.setAttribute('aria-current', 'location');
    return node;
  }

  function group(list, role) {
    var container = SV.el('ul', { role: role, className: role === 'tree' ? 'sv-tree' : 'sv-tree-group' });
    list.forEach(function (entry) { container.appendChild(build(entry)); });
    return container;
  }

  function expand(entry) {
    if (!entry.children.length || entry.expanded) return;
    entry.expanded = true;
    entry.element.setAttribute('aria-expanded', 'true');
    entry.element.appendChild(group(entry.children, 'group'));
  }

  function forget(list) {
    list.forEach(function (entry) {
      entry.element = null;
      entry.expanded = false;
      forget(entry.children);
    });
  }

  function collapse(entry) {
    if (!entry.expanded) return;
    var inside = active && active !== entry && isWithin(active, entry);
    entry.expanded = false;
    entry.element.setAttribute('aria-expanded', 'false');
    entry.element.querySelector('.sv-tree-group').remove();
    forget(entry.children);
    if (inside) focus(entry);
  }

  function isWithin(entry, ancestor) {
    for (var at = entry.parent; at; at = at.parent) if (at === ancestor) return true;
    return false;
  }

  // Opens the levels above `entry` so that it is built and seen.
  function reveal(entry) {
    var path = [];
    for (var at = entry.parent; at; at = at.parent) path.unshift(at);
    path.forEach(expand);
  }

  // --- Moving

  function shown() {
    var list = [];
    (function walk(level) {
      level.forEach(function (entry) {
        list.push(entry);
        if (entry.expanded) walk(entry.children);
      });
    })(roots);
    return list;
  }

  function setActive(entry) {
    if (active && active.element) active.element.setAttribute('tabindex', '-1');
    active = entry;
    entry.element.setAttribute('tabindex', '0');
  }

  function focus(entry) {
    setActive(entry);
    entry.element.focus();
  }

  function choose(entry) {
    if (!entry.open) return;
    setActive(entry);
    chosen = entry;
    // A page already in view does not move the book: the mark moves at once.
    var inView = SV.view.pages().indexOf(entry.page) >= 0;
    SV.panel.choose(entry.page);
    if (inView && tree && tree.isConnected) mark(SV.view.pages());
  }

  // Type-ahead: the next shown entry whose caption starts with the letters typed.
  function seek(letter) {
    var now = Date.now();
    typed.text = now - typed.time > 700 ? letter : typed.text + letter;
    typed.time = now;
    var list = shown();
    var start = list.indexOf(active);
    for (var step = typed.text.length > 1 ? 0 : 1; step <= list.length; step++) {
      var entry = list[(start + step) % list.length];
      if (entry.caption.trim().toLowerCase().indexOf(typed.text) === 0) {
        focus(entry);
        return;
      }
    }
  }

  function keydown(event) {
    if (event.altKey || event.ctrlKey || event.metaKey || !active) return;
    var list = shown();
    var at = list.indexOf(active);
    var entry = active;
    switch (event.key) {
      case 'ArrowDown': if (at < list.length - 1) focus(list[at + 1]); break;
      case 'ArrowUp': if (at > 0) focus(list[at - 1]); break;
      case 'Home': focus(list[0]); break;
      case 'End': focus(list[list.length - 1]); break;
      case 'ArrowRight':
        if (entry.children.length && !entry.expanded) expand(entry);
        else if (entry.expanded) focus(entry.children[0]);
        break;
      case 'ArrowLeft':
        if (entry.expanded) collapse(entry);
        else if (entry.parent) focus(entry.parent);
        break;
      case 'Enter':
      case ' ':
        choose(entry);
        break;
      default:
        if (event.key.length !== 1 || !/\S/.test(event.key)) return;
        seek(event.key.toLowerCase());
    }
    event.preventDefault();
  }

  function click(event) {
    var node = event.target.closest('.sv-tree-item');
    if (!node) return;
    var entry = entries[parseInt(node.getAttribute('data-index'), 10)];
    if (event.target.closest('.sv-tree-toggle') && entry.children.length) {
      if (entry.expanded) collapse(entry);
      else expand(entry);
      focus(entry);
    } else {
      choose(entry);
    }
  }

  // --- The section being read: the entry last chosen while its page is in
  // view; else, for the first page in view, the first entry starting on it or
  // the last one started before it.

  function sectionOf(pages) {
    if (chosen && pages.indexOf(chosen.page) >= 0) return chosen;
    chosen = null;
    var first = Math.min.apply(null, pages);
    var found = null;
    for (var i = 0; i < entries.length; i++) {
      var entry = entries[i];
      if (!entry.open || entry.page > first) continue;
      if (entry.page === first) {
        if (!found || found.page !== first) found = entry;
      } else if (!found || (found.page !== first && entry.page >= found.page)) {
        found = entry;
      }
    }
    return found;
  }

  function mark(pages) {
    var previous = here;
    here = sectionOf(pages);
    if (!tree) return;
    if (previous && previous.element) previous.element.removeAttribute('aria-current');
    if (!here) return;
    reveal(here);
    here.element.setAttribute('aria-current', 'location');
    if (!tree.contains(document.activeElement)) setActive(here);
    here.element.scrollIntoView({ block: 'nearest' });
  }

  function content() {
    if (!roots.length) {
      tree = null;
      return SV.el('p', { className: 'sv-empty' }, SV.t('noOutline'));
    }
    forget(roots);
    here = sectionOf(SV.view.pages().length ? SV.view.pages() : [1]);
    tree = group(roots, 'tree');
    tree.setAttribute('aria-label', SV.t('btnOutline'));
    tree.addEventListener('keydown', keydown);
    tree.addEventListener('click', click);
    active = null;
    if (here) reveal(here);
    setActive(here && here.element ? here : roots[0]);
    return tree;
  }

  SV.contents = {
    init: function (theBook) {
      book = theBook;
      entries = [];
      roots = collect(book.outline, null, 1);
      SV.panel.register('outline', SV.t('btnOutline'), content, function () {
        if (tree && active) active.element.focus();
        else SV.panel.element().querySelector('.sv-panel-close').focus();
      });
      SV.bus.on('view', function (view) {
        if (tree && tree.isConnected) mark(view.pages);
      });
      // The password opened the locked entries' captions.
      SV.bus.on('outline', function () {
        entries.forEach(function (entry) {
          entry.caption = String(entry.item.caption === undefined ? '' : entry.item.caption);
        });
        if (tree && tree.isConnected) tree.replaceWith(content());
      });
    }
  };
})(window.SV = window.SV || {});
