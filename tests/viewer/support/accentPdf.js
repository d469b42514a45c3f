'use strict';
// The manual with one more line on its first page, "Thanks to Tamás Juhász
// for his help.", where the "á" of Juhász is an "a" with a separate acute
// accent drawn over it, as TeX's older fonts set accents. Text extractors
// read such a letter as "a" followed by a combining accent (decomposed).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { PDF } = require('./pdfBook');

const LINE = 'Thanks to Tamás Juhász for his help.';

// A one-page PDF (the manual's page size) drawing `content` in Helvetica.
function onePagePdf(content) {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    `<< /Length ${Buffer.byteLength(content, 'latin1')} >>\nstream\n${content}\nendstream`,
  ];
  let text = '%PDF-1.4\n';
  const offsets = objects.map((body, index) => {
    const offset = Buffer.byteLength(text, 'latin1');
    text += `${index + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const xref = Buffer.byteLength(text, 'latin1');
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`
    + offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('')
    + `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(text, 'latin1');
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
