// Pop-up menus of the toolbar's buttons (more, share, language): one open at
// a time, under the button that opened it. Arrow keys, Home and End move
// between the items, Escape or Tab closes it, and focus goes back to the
// button. A pointer press elsewhere closes it too.
(function (SV) {
  'use strict';

  var holder = null;       // the element menus are placed in
  var open = null;         // { popup, button, returnTo }
  var count = 0;

  function items() {
    return open ? Array.prototype.slice.call(open.popup.querySelectorAll('[role^="menuitem"]'))
      .filter(function (item) { return !item.hidden && item.getAttribute('aria-disabled') !== 'true'; }) : [];
  }

  function focusItem(index) {
    var list = items();
    if (!list.length) return;
    list[(index + list.length) % list.length].focus();
  }

  function place(popup, button) {
    var box = holder.getBoundingClientRect();
    var anchor = button.getBoundingClientRect();
    popup.style.top = Math.round(anchor.bottom - box.top + 4) + 'px';
    var right = Math.max(4, box.right - anchor.right);
    popup.style.right = Math.round(right) + 'px';
    // A menu wider than the space left of its button's end moves right.
    var overflow = popup.offsetWidth - (anchor.right - box.left) + 4;
    if (overflow > 0) popup.style.right = Math.max(4, right - overflow) + 'px';
  }

  function keydown(event) {
    var list = items();
    var at = list.indexOf(document.activeElement);
    var moves = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: list.length - 1 };
    if (event.key in moves) {
      event.preventDefault();
      focusItem(moves[event.key]);
    } else if (event.key === 'Escape' || event.key === 'Tab') {
      event.preventDefault();
      event.stopPropagation();
      SV.menu.close(true);
    } else if (event.key === ' ' && at >= 0) {
      // Space acts on links as Enter does on every item.
      event.preventDefault();
      list[at].click();
    } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight' || event.key === 'PageUp' || event.key === 'PageDown') {
      // Keys that turn pages elsewhere do nothing inside a menu.
      event.preventDefault();
    }
  }

  // Runs before the item's own action, so an action that moves the focus
  // (into a panel, into another menu) has the last word.
  function click(event) {
    var item = event.target.closest('[role^="menuitem"]');
    if (item && !item.hasAttribute('data-keep-open') && open && open.popup === event.currentTarget) SV.menu.close(true);
  }

  SV.menu = {
    init: function (container) {
      holder = container;
      document.addEventListener('pointerdown', function (event) {
        if (open && !open.popup.contains(event.target) && !open.button.contains(event.target)) SV.menu.close(false);
      }, true);
    },

    // Shows `content` (holding an element with role "menu") under `button`
    // and focuses its first item, or its last with `options.last`.
    // `options.returnTo` takes the focus back when it closes (the button by default).
    open: function (button, content, options) {
      options = options || {};
      SV.menu.close(false);
      var popup = SV.el('div', { className: 'sv-popup' });
      popup.appendChild(content);
      var menu = popup.querySelector('[role="menu"]');
      menu.id = menu.id || 'sv-menu-' + (++count);
      if (!menu.hasAttribute('aria-label')) menu.setAttribute('aria-label', button.getAttribute('aria-label') || '');
      popup.querySelectorAll('[role^="menuitem"]').forEach(function (item) { item.setAttribute('tabindex', '-1'); });
      popup.addEventListener('keydown', keydown);
      popup.addEventListener('click', click, true);
      holder.appendChild(popup);
      place(popup, button);
      open = { popup: popup, button: button, returnTo: options.returnTo || button };
      button.setAttribute('aria-expanded', 'true');
      button.setAttribute('aria-controls', menu.id);
      focusItem(options.last ? -1 : 0);
    },

    // Closes the open menu; `giveFocusBack` returns the focus to its button.
    close: function (giveFocusBack) {
      if (!open) return;
      var closing = open;
      open = null;
      closing.popup.remove();
      closing.button.setAttribute('aria-expanded', 'false');
      closing.button.removeAttribute('aria-controls');
      if (giveFocusBack && closing.returnTo.isConnected) closing.returnTo.focus();
    },

    isOpen: function () {
      return open !== null;
    },

    // True while the menu opened by `button` is shown.
    isOpenFor: function (button) {
      return open !== null && open.button === button;
    }
  };
})(window.SV = window.SV || {});
