// Password protection of the book's later pages. It only keeps casual readers
// out: the page key is opened in the browser from what the reader types.
(function (SV) {
  'use strict';

  var C = SV.crypto;
  var pageKey = null;
  var dialog = null;

  // The page key for a single-password book, or null for a wrong password.
  function singlePasswordKey(security, password) {
    if (!security.passwordMD5 || C.bytesToHex(C.md5(C.utf8(password))) !== security.passwordMD5) return null;
    return C.rc4(C.hexToBytes(security.passwordKey), C.utf8(password));
  }

  // The page key for a user-list book, or null when no envelope fits.
  function userListKey(security, user, password) {
    var head = C.bytesToBase64(C.md5(C.utf8(user + '\t' + password)));
    var entry = security.userKeys.filter(function (key) { return key.indexOf(head) === 0; })[0];
    if (!entry) return null;
    var text = head + password;
    var cipherKey = new Uint8Array(128);
    for (var i = 0; i < cipherKey.length; i++) cipherKey[i] = text.charCodeAt(i % text.length) & 0xff;
    var wrapped = entry.substring(head.length);
    if (!wrapped) return null;
    // The key is text; the page cipher takes its UTF-8 bytes.
    return C.utf8(C.fromUtf8(C.rc4(C.base64ToBytes(wrapped), cipherKey)));
  }

  // A program that shows the book inside itself (the author's live preview)
  // may keep the unlock while the book is open: it hands the kept one in as
  // svHost.keptUnlock and hears of a typed one through svHost.unlocked. A
  // published book has no such host, so its readers are always asked.
  function host() {
    var value = window.svHost;
    return value && typeof value === 'object' ? value : null;
  }

  function closeDialog() {
    if (dialog) dialog.remove();
    dialog = null;
  }

  SV.protection = {
    isUnlocked: function () {
      return pageKey !== null;
    },

    pageKey: function () {
      return pageKey;
    },

    // The plain bytes of a piece of a protected page's data (its texts or
    // word boxes), sealed under the page key followed by the piece's salt;
    // null while the book is locked or when `data` is no Base64.
    openSealed: function (salt, data) {
      if (!pageKey) return null;
      try {
        var saltBytes = C.utf8(String(salt));
        var key = new Uint8Array(pageKey.length + saltBytes.length);
        key.set(pageKey);
        key.set(saltBytes, pageKey.length);
        return C.rc4(C.base64ToBytes(data), key);
      } catch (error) {
        return null;
      }
    },

    // Tries the reader's input; true when the book opened.
    unlock: function (security, user, password) {
      var key = null;
      try {
        key = security.type === 2 ? userListKey(security, user, password) : singlePasswordKey(security, password);
      } catch (error) {
        key = null;
      }
      if (!key || !key.length) return false;
      pageKey = key;
      var keeper = host();
      if (keeper && typeof keeper.unlocked === 'function') keeper.unlocked(user, password);
      SV.bus.emit('unlocked');
      return true;
    },

    // Opens the book with the unlock its host kept, when that still fits
    // (the password may have changed since); true when the book opened.
    recall: function (security) {
      var keeper = host();
      var kept = keeper && keeper.keptUnlock;
      if (pageKey || !security.type || !kept || typeof kept !== 'object') return false;
      return SV.protection.unlock(security, String(kept.user || ''), String(kept.password || ''));
    },

    isPrompting: function () {
      return dialog !== null;
    },

    prompt: function (security) {
      if (dialog || pageKey) return;
      var form = SV.el('form', { className: 'sv-dialog-box', novalidate: true });
      dialog = SV.el('div', { className: 'sv-dialog', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'sv-lock-title' });
      form.appendChild(SV.el('h2', { id: 'sv-lock-title' }, SV.t('passwordTitle')));
      form.appendChild(SV.el('p', {}, SV.t('passwordPrompt')));
      form.appendChild(SV.el('p', { className: 'sv-notice' }, SV.t('passwordNotice')));
      var userField = null;
      if (security.type === 2) {
        var userLabel = SV.el('label', {}, SV.t('passwordUser'));
        userField = SV.el('input', { type: 'text', name: 'user', autocomplete: 'username' });
        userLabel.appendChild(userField);
        form.appendChild(userLabel);
      }
      var passwordLabel = SV.el('label', {}, SV.t('passwordField'));
      var passwordField = SV.el('input', { type: 'password', name: 'password', autocomplete: 'current-password' });
      passwordLabel.appendChild(passwordField);
      form.appendChild(passwordLabel);
      var error = SV.el('p', { className: 'sv-error', role: 'alert' });
      form.appendChild(error);
      var buttons = SV.el('div', { className: 'sv-dialog-buttons' });
      var cancel = SV.el('button', { type: 'button', className: 'sv-cancel' }, SV.t('btnCancel'));
      buttons.appendChild(cancel);
      buttons.appendChild(SV.el('button', { type: 'submit', className: 'sv-ok' }, SV.t('btnOK')));
      form.appendChild(buttons);
      dialog.appendChild(form);

      form.addEventListener('submit', function (event) {
        event.preventDefault();
        if (SV.protection.unlock(security, userField ? userField.value : '', passwordField.value)) {
          closeDialog();
          return;
        }
        error.textContent = SV.t('passwordWrong');
        passwordField.value = '';
        passwordField.focus();
      });
      cancel.addEventListener('click', function () {
        closeDialog();
        SV.bus.emit('unlock-cancelled');
      });
      dialog.addEventListener('keydown', function (event) {
        if (event.key === 'Escape') {
          event.stopPropagation();
          cancel.click();
        }
      });
      document.getElementById('sv-app').appendChild(dialog);
      (userField || passwordField).focus();
    }
  };
})(window.SV = window.SV || {});
