'use strict';
// A book the program's converter writes under a style of its own book
// template, as a user sets the template's settings: the style lies in a
// private data folder and names each setting "key=value".
const fs = require('node:fs');
const path = require('node:path');
const { PDF, runWriter } = require('./pdfBook');

const STYLE = 'ViewerTest';

// Writes the book into `out` with `settings` ({ key: value }) and the
// converter's `options` (such as "--languages"); returns the path of the
// viewer page.
function writeStyledBook(out, settings, options = []) {
  const data = out + '-data';
  fs.rmSync(out, { recursive: true, force: true });
  fs.rmSync(data, { recursive: true, force: true });
  const style = path.join(data, 'Tamberlo', 'zidezido', 'Styles', 'Neat', STYLE);
  fs.mkdirSync(style, { recursive: true });
  const lines = Object.entries(settings).map(([key, value]) => `${key}=${value}\n`).join('');
  fs.writeFileSync(path.join(style, 'tmplSetting.txt'), lines);
  runWriter(['convert', PDF, '--out', out, '--template', `Neat#${STYLE}`, ...options], { XDG_DATA_HOME: data });
  return path.join(out, 'mobile', 'index.html');
}

module.exports = { writeStyledBook };
