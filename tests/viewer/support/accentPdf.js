'use strict';
// The manual with one more line on its first page, "Thanks to Tamás Juhász
// for his help.", where the "á" of Juhász is an "a" with a separate acute
// accent drawn over it, as TeX's older fonts set accents. Text extractors
// read such a letter as "a" followed by a combining accent (decomposed).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { PDF } = require('./pdfBook');
const { pdfOfPages } = require('./smallPdf');

const LINE = 'Thanks to Tamás Juhász for his help.';

// A one-page PDF (the manual's page size) drawing `content` in Helvetica.
function onePagePdf(content) {
  return pdfOfPages([{ width: 612, height: 792, content }]);
}

// Writes the stamped manual into `folder`; returns its path.
function writeAccentPdf(folder) {
  fs.mkdirSync(folder, { recursive: true });
  const stamp = path.join(folder, 'accent-line.pdf');
  const out = path.join(folder, 'manual-with-accents.pdf');
  // "Tamás" uses the font's own "á" (octal 341); in "Juhász" the acute
  // (octal 264) is set back over the "a": the acute is 333 units wide, the
  // "a" 556, so it starts 444.5 units before the "a" ends.
  const line = '[(Thanks to Tam\\341s Juha) 444.5 (\\264) -111.5 (sz for his help.)] TJ';
  fs.writeFileSync(stamp, onePagePdf(`BT /F1 12 Tf 90 85 Td ${line} ET`));
  execFileSync('qpdf', [PDF, '--overlay', stamp, '--to=1', '--', out]);
  return out;
}

module.exports = { LINE, writeAccentPdf };
