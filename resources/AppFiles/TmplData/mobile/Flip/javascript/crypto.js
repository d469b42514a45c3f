// The small ciphers the protected books need, done in the page: PBKDF2 with
// HMAC-SHA-256 to draw a key from a password, RC4 to open the page images,
// and MD5 for the password check of books written by earlier versions.
// PBKDF2 uses the browser's own when it has one; a page opened from a file or
// over plain http from another host has none, so it is done here as well.
(function (SV) {
  'use strict';

  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8');

  function utf8(text) {
    return encoder.encode(text);
  }

  function fromUtf8(bytes) {
    return decoder.decode(bytes);
  }

  function hexToBytes(hex) {
    var clean = String(hex).replace(/[^0-9a-fA-F]/g, '');
    var bytes = new Uint8Array(clean.length >> 1);
    for (var i = 0; i < bytes.length; i++) bytes[i] = parseInt(clean.substr(i * 2, 2), 16);
    return bytes;
  }

  function bytesToHex(bytes) {
    var hex = '';
    for (var i = 0; i < bytes.length; i++) hex += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    return hex.toUpperCase();
  }

  function base64ToBytes(text) {
    var binary = atob(String(text).replace(/\s+/g, ''));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function bytesToBase64(bytes) {
    var binary = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  function rc4(data, key) {
    var s = new Uint8Array(256);
    var i, j = 0, t;
    for (i = 0; i < 256; i++) s[i] = i;
    for (i = 0; i < 256; i++) {
      j = (j + s[i] + key[i % key.length]) & 255;
      t = s[i]; s[i] = s[j]; s[j] = t;
    }
    var out = new Uint8Array(data.length);
    i = 0; j = 0;
    for (var n = 0; n < data.length; n++) {
      i = (i + 1) & 255;
      j = (j + s[i]) & 255;
      t = s[i]; s[i] = s[j]; s[j] = t;
      out[n] = data[n] ^ s[(s[i] + s[j]) & 255];
    }
    return out;
  }

  var SHIFTS = [7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21];
  var K = new Int32Array(64);
  for (var k = 0; k < 64; k++) K[k] = Math.floor(Math.abs(Math.sin(k + 1)) * 4294967296) | 0;

  function md5(bytes) {
    var length = bytes.length;
    var blocks = ((length + 8) >> 6) + 1;
    var words = new Int32Array(blocks * 16);
    for (var i = 0; i < length; i++) words[i >> 2] |= bytes[i] << ((i % 4) * 8);
    words[length >> 2] |= 0x80 << ((length % 4) * 8);
    words[blocks * 16 - 2] = (length * 8) | 0;
    words[blocks * 16 - 1] = Math.floor(length / 0x20000000);

    var a0 = 0x67452301, b0 = 0xefcdab89 | 0, c0 = 0x98badcfe | 0, d0 = 0x10325476;
    for (var block = 0; block < blocks; block++) {
      var a = a0, b = b0, c = c0, d = d0;
      for (var step = 0; step < 64; step++) {
        var f, g, round = step >> 4;
        if (round === 0) { f = (b & c) | (~b & d); g = step; }
        else if (round === 1) { f = (d & b) | (~d & c); g = (5 * step + 1) % 16; }
        else if (round === 2) { f = b ^ c ^ d; g = (3 * step + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * step) % 16; }
        var sum = (a + f + K[step] + words[block * 16 + g]) | 0;
        var shift = SHIFTS[round * 4 + (step % 4)];
        a = d; d = c; c = b;
        b = (b + ((sum << shift) | (sum >>> (32 - shift)))) | 0;
      }
      a0 = (a0 + a) | 0; b0 = (b0 + b) | 0; c0 = (c0 + c) | 0; d0 = (d0 + d) | 0;
    }
    var out = new Uint8Array(16);
    [a0, b0, c0, d0].forEach(function (word, index) {
      for (var byte = 0; byte < 4; byte++) out[index * 4 + byte] = (word >>> (byte * 8)) & 255;
    });
    return out;
  }

  var K256 = new Int32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2
  ]);
  var H256 = [0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19];

  // One SHA-256 block: `w` holds the block's 16 words (and room for 64), `h`
  // the state, updated in place.
  function sha256Block(h, w) {
    var i, t1, t2, x, y;
    for (i = 16; i < 64; i++) {
      x = w[i - 15]; y = w[i - 2];
      w[i] = (((x >>> 7) | (x << 25)) ^ ((x >>> 18) | (x << 14)) ^ (x >>> 3))
        + (((y >>> 17) | (y << 15)) ^ ((y >>> 19) | (y << 13)) ^ (y >>> 10)) + w[i - 7] + w[i - 16] | 0;
    }
    var a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (i = 0; i < 64; i++) {
      t1 = k + (((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7)))
        + ((e & f) ^ (~e & g)) + K256[i] + w[i] | 0;
      t2 = (((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10)))
        + ((a & b) ^ (a & c) ^ (b & c)) | 0;
      k = g; g = f; f = e; e = d + t1 | 0; d = c; c = b; b = a; a = t1 + t2 | 0;
    }
    h[0] = h[0] + a | 0; h[1] = h[1] + b | 0; h[2] = h[2] + c | 0; h[3] = h[3] + d | 0;
    h[4] = h[4] + e | 0; h[5] = h[5] + f | 0; h[6] = h[6] + g | 0; h[7] = h[7] + k | 0;
  }

  function wordsToBytes(words, count) {
    var out = new Uint8Array(count * 4);
    for (var i = 0; i < count; i++) {
      out[i * 4] = words[i] >>> 24; out[i * 4 + 1] = words[i] >>> 16;
      out[i * 4 + 2] = words[i] >>> 8; out[i * 4 + 3] = words[i];
    }
    return out;
  }

  // SHA-256 of `bytes` following `prefix` (bytes already in `state`, a
  // multiple of 64); a fresh hash without them.
  function sha256From(state, prefix, bytes) {
    var h = new Int32Array(state || H256);
    var length = bytes.length;
    var blocks = ((length + 8) >> 6) + 1;
    var padded = new Uint8Array(blocks * 64);
    padded.set(bytes);
    padded[length] = 0x80;
    var bits = (prefix + length) * 8;
    padded[blocks * 64 - 4] = bits >>> 24; padded[blocks * 64 - 3] = bits >>> 16;
    padded[blocks * 64 - 2] = bits >>> 8; padded[blocks * 64 - 1] = bits;
    padded[blocks * 64 - 5] = Math.floor(bits / 0x100000000);
    var w = new Int32Array(64);
    for (var block = 0; block < blocks; block++) {
      for (var i = 0; i < 16; i++) {
        var at = block * 64 + i * 4;
        w[i] = (padded[at] << 24) | (padded[at + 1] << 16) | (padded[at + 2] << 8) | padded[at + 3];
      }
      sha256Block(h, w);
    }
    return wordsToBytes(h, 8);
  }

  function sha256(bytes) {
    return sha256From(null, 0, bytes);
  }

  // The states after HMAC's inner and outer key blocks.
  function hmacStates(key) {
    if (key.length > 64) key = sha256(key);
    var states = [new Int32Array(H256), new Int32Array(H256)];
    var w = new Int32Array(64);
    [0x36, 0x5c].forEach(function (pad, which) {
      for (var i = 0; i < 16; i++) {
        var word = 0;
        for (var b = 0; b < 4; b++) word = (word << 8) | ((key[i * 4 + b] || 0) ^ pad);
        w[i] = word;
      }
      sha256Block(states[which], w);
    });
    return states;
  }

  function hmacWith(states, data) {
    return sha256From(states[1], 64, sha256From(states[0], 64, data));
  }

  function hmacSha256(key, data) {
    return hmacWith(hmacStates(key), data);
  }

  // The first 32 bytes of PBKDF2-HMAC-SHA-256, here: after the first round
  // every round is two blocks from the kept key states.
  function pbkdf2Here(password, salt, rounds) {
    var states = hmacStates(password);
    var first = new Uint8Array(salt.length + 4);
    first.set(salt);
    first[salt.length + 3] = 1;
    var u = hmacWith(states, first);
    var sum = new Int32Array(8);
    var w = new Int32Array(64);
    var h = new Int32Array(8);
    var i, round;
    for (i = 0; i < 8; i++) sum[i] = (u[i * 4] << 24) | (u[i * 4 + 1] << 16) | (u[i * 4 + 2] << 8) | u[i * 4 + 3];
    var last = new Int32Array(sum);
    for (round = 1; round < rounds; round++) {
      for (var pass = 0; pass < 2; pass++) {
        for (i = 0; i < 8; i++) w[i] = pass ? h[i] : last[i];
        w[8] = 0x80000000 | 0;
        for (i = 9; i < 15; i++) w[i] = 0;
        w[15] = (64 + 32) * 8;
        h.set(states[pass]);
        sha256Block(h, w);
      }
      for (i = 0; i < 8; i++) { last[i] = h[i]; sum[i] ^= h[i]; }
    }
    return wordsToBytes(sum, 8);
  }

  // Calls back with the first 32 bytes of PBKDF2-HMAC-SHA-256.
  function pbkdf2(password, salt, rounds, callback) {
    var subtle = window.crypto && window.crypto.subtle;
    var here = function () { callback(pbkdf2Here(password, salt, rounds)); };
    if (!subtle) {
      here();
      return;
    }
    subtle.importKey('raw', password, 'PBKDF2', false, ['deriveBits']).then(function (key) {
      return subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: salt, iterations: rounds }, key, 256);
    }).then(function (bits) { callback(new Uint8Array(bits)); }, here);
  }

  SV.crypto = {
    hmacSha256: hmacSha256,
    pbkdf2: pbkdf2,
    utf8: utf8,
    fromUtf8: fromUtf8,
    hexToBytes: hexToBytes,
    bytesToHex: bytesToHex,
    base64ToBytes: base64ToBytes,
    bytesToBase64: bytesToBase64,
    rc4: rc4,
    md5: md5
  };
})(window.SV = window.SV || {});
