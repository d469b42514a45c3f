'use strict';
// The download button of books written from the manual: it offers exactly
// what the author chose, and every file it offers downloads as a PDF with the
// pages pdfinfo counts.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');

function pdfPages(file) {
  const info = execFileSync('pdfinfo', [file]).toString();
  const match = /^Pages:\s+(\d+)/m.exec(info);
  return match ? Number(match[1]) : -1;
}

// Clicks `selector` and answers the saved file's path.
async function download(page, selector, name) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const target = path.join(h.OUT, 'downloaded', name);
  fs.rmSync(target, { force: true });
  await file.saveAs(target);
  return { target, suggested: file.suggestedFilename() };
}

// A web address typed as the browser shows it: escaped, with a place in the file.
const ADDRESS = 'https://example.com/my%20book.pdf#page=2';

describe('download button', () => {
  let browser;
  let server;
  const root = path.join(h.OUT, 'downloads');

  before(async () => {
    writePdfBook(path.join(root, 'range'), { downloadPdf: '3-9' });
    writePdfBook(path.join(root, 'pages'), { downloadPdf: 'ALL', downloadPages: 'page-' });
    writePdfBook(path.join(root, 'none'));
    writePdfBook(path.join(root, 'address'), { downloadUrl: ADDRESS });
    browser = await h.launch();
    server = await h.serve(root, '/books/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  it('downloads the configured page range as one PDF', async () => {
    const page = await h.newPage(browser);
    await page.goto(`${server.base}range/mobile/index.html`);
    await h.waitForPages(page, [1]);
    assert.equal(await page.getAttribute('.sv-btn-download', 'aria-haspopup'), null, 'one file: a plain link');
    const { target, suggested } = await download(page, '.sv-btn-download', 'range.pdf');
    assert.equal(suggested, 'libtasn1.pdf');
    assert.equal(pdfPages(target), 7, 'pages 3 to 9');
    assert.deepEqual(page.errors, []);
  });

  it('offers the whole book and the shown pages one by one', async () => {
    const page = await h.newPage(browser);
    await page.goto(`${server.base}pages/mobile/index.html`);
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-download');
    const entries = () => page.$$eval('.sv-menu [data-download]', (links) => links.map((link) => [link.getAttribute('data-download'), link.textContent]));
    assert.deepEqual(await entries(), [['pdf', 'The whole book'], ['page', 'The current page (1)']]);
    await h.shot(page, 'downloads-menu');
    const whole = await download(page, '.sv-menu [data-download="pdf"]', 'whole.pdf');
    assert.equal(pdfPages(whole.target), 36);

    await page.click('.sv-btn-next');
    await h.waitForPages(page, [2, 3]);
    await page.click('.sv-btn-download');
    assert.deepEqual(await entries(), [['pdf', 'The whole book'], ['page', 'The current page (2)'], ['page', 'The current page (3)']]);
    const single = await download(page, '.sv-menu [data-download="page"] >> nth=1', 'page3.pdf');
    assert.equal(single.suggested, 'page-3.pdf');
    assert.equal(pdfPages(single.target), 1);
    // The third page of the manual, as pdftotext reads both.
    const words = (file, first) => execFileSync('pdftotext', ['-f', String(first), '-l', String(first), file, '-']).toString().replace(/\s+/g, ' ').trim();
    assert.equal(words(single.target, 1), words(whole.target, 3));
    assert.deepEqual(page.errors, []);
  });

  it('opens a web address as it was typed', async () => {
    const page = await h.newPage(browser);
    const requested = [];
    page.context().on('request', (request) => {
      if (request.url().startsWith('https://example.com/')) requested.push(request.url());
    });
    await page.goto(`${server.base}address/mobile/index.html`);
    await h.waitForPages(page, [1]);
    assert.equal(await page.getAttribute('.sv-btn-download', 'href'), ADDRESS);
    await page.click('.sv-btn-download');
    await h.waitUntil(() => requested.length > 0, 'the address was asked for');
    // The fragment stays in the browser; the file is asked for once escaped.
    assert.deepEqual(requested, ['https://example.com/my%20book.pdf']);
    assert.deepEqual(page.errors, []);
  });

  it('shows no download button when nothing is offered', async () => {
    const page = await h.newPage(browser);
    await page.goto(`${server.base}none/mobile/index.html`);
    await h.waitForPages(page, [1]);
    assert.equal(await page.locator('[data-action="download"]').count(), 0);
  });
});
