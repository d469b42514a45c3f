'use strict';
// Shared pieces of the viewer's browser tests: Debian's Chromium driven
// headless, a small static server on a free local port, and screenshots.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

// Debian's headless shell renders pages with the same engine as the full
// browser, without its windows and profile machinery: a new page and a book's
// load cost about a third of the processor time. The full browser serves where
// the shell is not installed.
const CHROMIUM = process.env.SV_CHROMIUM
  || ['/usr/bin/chromium-headless-shell', '/usr/bin/chromium'].find((file) => fs.existsSync(file))
  || '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--mute-audio'];
const OUT = process.env.SV_VIEWER_OUT || path.resolve(__dirname, '../../../build/viewer-tests');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.jpg': 'image/jpeg', '.png': 'image/png', '.svg': 'image/svg+xml' };

// How long any wait for the page may take before the test gives up. Every
// wait is for a state, so a long limit costs nothing on a quiet machine; on a
// busy one (CI with two cores, the suite running beside a build) the browser
// can take well beyond Playwright's 30 seconds to get there.
const WAIT_MS = Number(process.env.SV_VIEWER_WAIT_MS) || 120000;

// Every context the tests open, here or in a test of their own, waits that long.
async function launch() {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.setDefaultTimeout(WAIT_MS);
    return context;
  };
  return browser;
}

// A page whose requests never leave this machine: outside addresses get an
// empty answer, so a link opening a web address is seen without going out.
// `hasTouch` makes it a phone's page: touch events and a coarse pointer;
// `deviceScaleFactor` gives the screen that many device pixels per CSS pixel.
async function newPage(browser, options = {}) {
  const context = await browser.newContext({ viewport: options.viewport || { width: 1280, height: 800 },
    reducedMotion: options.reducedMotion || 'reduce', hasTouch: !!options.hasTouch, isMobile: !!options.hasTouch,
    deviceScaleFactor: options.deviceScaleFactor || 1 });
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' }));
  const page = await context.newPage();
  page.dialogs = [];
  page.errors = [];
  page.on('dialog', (dialog) => {
    page.dialogs.push(dialog.message());
    dialog.dismiss().catch(() => {});
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  return page;
}

// Serves `root` on 127.0.0.1 under `prefix`; resolves to the base address.
// With `compress`, text goes out gzipped to a browser that takes it, as web
// servers commonly send it.
function serve(root, prefix = '/', { compress = false } = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let relative = decodeURIComponent(url.pathname);
    if (!relative.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    relative = relative.slice(prefix.length);
    const file = path.resolve(root, relative || 'index.html');
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const type = TYPES[path.extname(file)] || 'application/octet-stream';
    if (compress && /^text\//.test(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      response.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip' });
      fs.createReadStream(file).pipe(zlib.createGzip()).pipe(response);
      return;
    }
    response.writeHead(200, { 'Content-Type': type });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ base: `http://127.0.0.1:${server.address().port}${prefix}`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

function fileUrl(file) {
  return pathToFileURL(file).href;
}

async function shot(page, name) {
  fs.mkdirSync(path.join(OUT, 'screenshots'), { recursive: true });
  await page.screenshot({ path: path.join(OUT, 'screenshots', name + '.png') });
}

// Waits until the viewer shows `pages` and their images have loaded, and,
// unless `ready` is false, the rest of the viewer, which comes after the
// first page, is set up too.
async function waitForPages(page, pages, { ready = true } = {}) {
  await page.waitForFunction(({ wanted, ready }) => {
    const app = document.getElementById('sv-app');
    if (ready && !(app && app.getAttribute('data-state') === 'ready')) return false;
    const shown = Array.from(document.querySelectorAll('.sv-book > .sv-page'))
      .map((node) => Number(node.getAttribute('data-page'))).sort((a, b) => a - b);
    if (shown.join(',') !== wanted.join(',')) return false;
    return Array.from(document.querySelectorAll('.sv-book > .sv-page img'))
      .every((image) => image.complete && image.naturalWidth > 0);
  }, { wanted: pages, ready });
}

// Polls `condition` here in Node until it holds; `what` names it in the error
// when it never does.
async function waitUntil(condition, what, timeout = WAIT_MS) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

async function shownPages(page) {
  return page.$$eval('.sv-book > .sv-page', (nodes) => nodes.map((node) => Number(node.getAttribute('data-page'))).sort((a, b) => a - b));
}

// The book's page texts, loaded as the viewer loads them on first search.
function pageTexts(page) {
  return page.evaluate(() => new Promise((done) => SV.loader.texts(() => done(window.textForPages))));
}

module.exports = { CHROMIUM, CHROMIUM_ARGS, OUT, WAIT_MS, launch, newPage, serve, fileUrl, shot, waitForPages, waitUntil, shownPages, pageTexts };
