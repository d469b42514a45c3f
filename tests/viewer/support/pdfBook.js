'use strict';
// The test book written from a real PDF by the program's own writer.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const PDF = '/usr/share/doc/libtasn1-doc/libtasn1.pdf';

function writer() {
  const program = process.env.SV_WRITER;
  if (!program || !fs.existsSync(program)) throw new Error('SV_WRITER must name the sorvanestudio program');
  return program;
}

// With SV_WRITER_CALLS naming a file, every call of the writer is appended to
// it as a JSON line ({ args, env, status }), so that the same books can be
// written again by another build of the writer (under the sanitizers) without
// the browser.
const CALLS = process.env.SV_WRITER_CALLS;
if (CALLS) {
  fs.mkdirSync(path.dirname(CALLS), { recursive: true });
  fs.rmSync(CALLS, { force: true });
}

// Runs the writer with `args`, `env` added to this process's environment.
function runWriter(args, env = {}) {
  let status = 0;
  try {
    execFileSync(writer(), args, { stdio: 'pipe', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', ...env } });
  } catch (error) {
    status = error.status ?? -1;
    throw error;
  } finally {
    if (CALLS) fs.appendFileSync(CALLS, JSON.stringify({ args, env, status }) + '\n');
  }
}

// Writes the book of `pdf` (the manual by default) into `out`; `password`
// protects every page after `openPages`; `users` (name -> password) protects
// them with a list of readers instead; `html5` writes the HTML5 viewer alone,
// its page at the top of the book; `template` ("Name#Style") chooses the look;
// `scene` shows that installed scene around it; `widget` places that installed
// widget on it; `narration` ({ assistant, texts, pause, manual }) speaks one
// text per spread; `downloadPdf` ("ALL" or a page range) or `downloadUrl` (a web
// address) and `downloadPages` (a file-name prefix) fill the download button;
// `qualityLevel` (0 the best to 4) renders the pages at that import quality
// level; `env` adds to the writer's environment. Returns the path of the viewer page.
function writePdfBook(out, { pdf = PDF, password = null, users = null, openPages = 2, html5 = false, template = null, scene = null, widget = null, narration = null, downloadPdf = null, downloadUrl = null, downloadPages = null, qualityLevel = null, env = {} } = {}) {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(path.dirname(out), { recursive: true });
  const args = ['write-book', '--pdf', pdf, '--out', out, html5 ? '--html5' : '--mobile'];
  if (template) args.push('--template', template);
  if (scene) args.push('--scene', scene);
  if (password) {
    const file = out + '.password';
    fs.writeFileSync(file, password + '\n');
    args.push('--password-file', file, '--open-pages', String(openPages));
  } else if (users) {
    const file = out + '.users';
    fs.writeFileSync(file, Object.entries(users).map(([name, pw]) => `${name}\t${pw}\n`).join(''), { mode: 0o600 });
    args.push('--users-file', file, '--open-pages', String(openPages));
  }
  if (widget) args.push('--widget', widget);
  if (qualityLevel !== null) args.push('--quality-level', String(qualityLevel));
  if (downloadPdf !== null) args.push('--download-pdf', downloadPdf);
  if (downloadUrl !== null) args.push('--download-url', downloadUrl);
  if (downloadPages !== null) args.push('--download-pages', downloadPages);
  if (narration) {
    args.push('--assistant', narration.assistant);
    for (const text of narration.texts) args.push('--narrate', text);
    if (narration.pause !== undefined) args.push('--narration-pause', String(narration.pause));
    if (narration.manual) args.push('--manual-turns');
  }
  runWriter(args, env);
  return html5 ? path.join(out, 'index.html') : path.join(out, 'mobile', 'index.html');
}

// The words pdftotext finds on one page of the PDF.
function wordsOfPage(page) {
  const text = execFileSync('pdftotext', ['-f', String(page), '-l', String(page), PDF, '-']).toString();
  return text.split(/[^A-Za-z]+/).filter((word) => word.length >= 6);
}

module.exports = { PDF, runWriter, writePdfBook, wordsOfPage };
