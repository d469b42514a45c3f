// The small ciphers the protected books need, done in the page: MD5 to check a
// password, RC4 to open the page key and the page images.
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

  SV.crypto = {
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
