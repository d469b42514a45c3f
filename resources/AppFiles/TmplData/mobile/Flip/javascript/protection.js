// Password protection of the book's later pages. It only keeps casual readers
// out: the page key is opened in the browser from what the reader types.
(function (SV) {
  'use strict';

  var C = SV.crypto;
  var pageKey = null;
  var dialog = null;

  // Rounds beyond this are no book of ours: they would only hold the page up.
  var MAX_ROUNDS = 2000000;
  var ENVELOPE = /^p2\.(\d+)\.([A-Za-z0-9+/=]+)\.([A-Za-z0-9+/=]+)\.([A-Za-z0-9+/=]+)$/;

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    var differ = 0;
    for (var i = 0; i < a.length; i++) differ |= a[i] ^ b[i];
    return differ === 0;
  }

  // What the key drawn from a password gives: the check that tells a right
  // password, and the page key unwrapped from `wrapped`.
  function checkOf(key) {
    return C.hmacSha256(key, C.utf8('check')).subarray(0, 16);
  }

  function unwrap(key, wrapped) {
    if (wrapped.length > 32) return null;
    var pad = C.hmacSha256(key, C.utf8('page key'));
    var out = new Uint8Array(wrapped.length);
    for (var i = 0; i < wrapped.length; i++) out[i] = wrapped[i] ^ pad[i];
    return out;
  }

  // Calls back with the page key for a single-password book, or null for a
  // wrong password. Books of earlier versions check the password by its MD5.
  function singlePasswordKey(security, password, done) {
    if (!security.passwordSalt) {
      var md5 = security.passwordMD5;
      done(md5 && C.bytesToHex(C.md5(C.utf8(password))) === md5 ? C.rc4(C.hexToBytes(security.passwordKey), C.utf8(password)) : null);
      return;
    }
    var rounds = security.passwordRounds;
    if (!(rounds >= 1 && rounds <= MAX_ROUNDS)) {
      done(null);
      return;
    }
    C.pbkdf2(C.utf8(password), C.base64ToBytes(security.passwordSalt), rounds, function (key) {
      done(sameBytes(checkOf(key), C.base64ToBytes(security.passwordCheck)) ? unwrap(key, C.hexToBytes(security.passwordKey)) : null);
    });
  }

  // The page key in an envelope of an earlier version, or null.
  function legacyUserKey(security, user, password) {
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

  // Calls back with the page key for a user-list book, or null when no
  // envelope fits. Envelopes that share salt and rounds (those of one book)
  // need the key drawn once.
  function userListKey(security, user, password, done) {
    var groups = {};
    security.userKeys.forEach(function (text) {
      var parts = ENVELOPE.exec(text);
      if (!parts) return;
      var id = parts[1] + '.' + parts[2];
      (groups[id] = groups[id] || { rounds: parseInt(parts[1], 10), salt: parts[2], envelopes: [] })
        .envelopes.push({ check: C.base64ToBytes(parts[3]), wrapped: C.base64ToBytes(parts[4]) });
    });
    var pending = Object.keys(groups).map(function (id) { return groups[id]; })
      .filter(function (group) { return group.rounds >= 1 && group.rounds <= MAX_ROUNDS; });
    var secret = C.utf8(user + '\t' + password);
    (function next() {
      var group = pending.shift();
      if (!group) {
        done(legacyUserKey(security, user, password));
        return;
      }
      C.pbkdf2(secret, C.base64ToBytes(group.salt), group.rounds, function (key) {
        var check = checkOf(key);
        var match = group.envelopes.filter(function (envelope) { return sameBytes(envelope.check, check); })[0];
        if (match) done(unwrap(key, match.wrapped));
        else next();
      });
    })();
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

    // Tries the reader's input; calls back with true when the book opened.
    unlock: function (security, user, password, callback) {
      var answered = function (key) {
        var opened = !!(key && key.length) && !pageKey;
        if (opened) {
          pageKey = key;
          var keeper = host();
          if (keeper && typeof keeper.unlocked === 'function') keeper.unlocked(user, password);
          SV.bus.emit('unlocked');
        }
        if (callback) callback(opened || !!pageKey);
      };
      try {
        if (security.type === 2) userListKey(security, user, password, answered);
        else singlePasswordKey(security, password, answered);
      } catch (error) {
        answered(null);
      }
    },

    // Opens the book with the unlock its host kept, when that still fits
    // (the password may have changed since); calls back with whether it opened.
    recall: function (security, callback) {
      var keeper = host();
      var kept = keeper && keeper.keptUnlock;
      if (pageKey || !security.type || !kept || typeof kept !== 'object') {
        callback(false);
        return;
      }
      SV.protection.unlock(security, String(kept.user || ''), String(kept.password || ''), callback);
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

      var ok = buttons.querySelector('.sv-ok');
      form.addEventListener('submit', function (event) {
        event.preventDefault();
        if (ok.disabled) return;
        // Drawing the key from the password is slow on purpose.
        ok.disabled = true;
        error.textContent = '';
        SV.protection.unlock(security, userField ? userField.value : '', passwordField.value, function (opened) {
          ok.disabled = false;
          if (opened) {
            closeDialog();
            return;
          }
          error.textContent = SV.t('passwordWrong');
          passwordField.value = '';
          passwordField.focus();
        });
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
