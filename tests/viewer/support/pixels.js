'use strict';
// Screenshots as pixels: a reader for the PNGs Chromium writes (8-bit RGB or
// RGBA, not interlaced) and the comparisons the page-turn tests make.
const zlib = require('node:zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function decodePng(buffer) {
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const [depth, colour, , , interlace] = data.subarray(8, 13);
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace) throw new Error('unexpected PNG kind');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      compressed.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = y * (stride + 1) + 1;
    for (let x = 0; x < stride; x++) {
      const i = y * stride + x;
      const a = x >= channels ? out[i - channels] : 0;
      const b = y > 0 ? out[i - stride] : 0;
      const c = x >= channels && y > 0 ? out[i - stride - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      out[i] = (raw[line + x] + predicted) & 255;
    }
  }
  const grey = new Float32Array(width * height);
  for (let i = 0; i < grey.length; i++) {
    const at = i * channels;
    grey[i] = (out[at] * 299 + out[at + 1] * 587 + out[at + 2] * 114) / 1000;
  }
  return {
    width,
    height,
    // Grey level of the pixel at (x, y).
    grey: (x, y) => grey[Math.round(y) * width + Math.round(x)],
    greys: grey,
  };
}

// The spots (x, y) of a rectangle, every `step` pixels.
function* spots(rect, step = 1) {
  for (let y = Math.ceil(rect.y); y < rect.y + rect.height; y += step) {
    for (let x = Math.ceil(rect.x); x < rect.x + rect.width; x += step) yield [x, y];
  }
}

// How many pixels differ by more than `tolerance` grey levels; with `outside`,
// only those outside that rectangle grown by `margin`.
function changed(a, b, options = {}) {
  return changedSpots(a, b, options).length;
}

// The pixels `changed` counts, as [x, y, grey before, grey after].
function changedSpots(a, b, { outside = null, margin = 2, tolerance = 6 } = {}) {
  const box = outside && { left: outside.x - margin, right: outside.x + outside.width + margin,
    top: outside.y - margin, bottom: outside.y + outside.height + margin };
  const found = [];
  for (let y = 0; y < a.height; y++) {
    const across = box && y >= box.top && y < box.bottom;
    for (let x = 0; x < a.width; x++) {
      if (across && x >= box.left && x < box.right) continue;
      const i = y * a.width + x;
      if (Math.abs(a.greys[i] - b.greys[i]) > tolerance) found.push([x, y, Math.round(a.greys[i]), Math.round(b.greys[i])]);
    }
  }
  return found;
}

module.exports = { decodePng, spots, changed, changedSpots };
