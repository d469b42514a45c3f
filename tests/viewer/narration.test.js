'use strict';
// The narration of a book written from a PDF: a spread's MP3 is fetched when
// the spread opens, but only from the reader's first action on; in automatic
// mode the page turns when the narration has ended.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');

function narrationRequests(page) {
  const seen = [];
  page.on('request', (request) => {
    if (/\/files\/assistant\/resources\/[^/]+\.mp3$/.test(request.url())) seen.push(request.url().split('/').pop());
  });
  return seen;
}

function waitForRequest(seen, name) {
  return h.waitUntil(() => seen.includes(name), `a request for ${name} (saw ${seen.join(', ') || 'none'})`);
}

describe('narration', () => {
  let browser;
  let manualBook;
  let autoBook;

  before(async () => {
    const texts = ['Page one.', 'Pages two and three.'];
    manualBook = writePdfBook(path.join(h.OUT, 'narration-manual'), { narration: { assistant: 'Pip', texts, manual: true } });
    autoBook = writePdfBook(path.join(h.OUT, 'narration-auto'), { narration: { assistant: 'Orla', texts, pause: 0 } });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('plays page 1 after the first click and page 2 after turning', async () => {
    const page = await h.newPage(browser);
    const seen = narrationRequests(page);
    await page.goto(h.fileUrl(manualBook));
    await h.waitForPages(page, [1]);
    await page.waitForSelector('.sv-narrator img');
    await page.waitForTimeout(500);
    assert.deepEqual(seen, [], 'no sound before the reader acts');
    await page.mouse.click(3, 400);
    await waitForRequest(seen, '1.mp3');
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-next');
    await h.waitForPages(page, [2, 3]);
    await waitForRequest(seen, '2_3.mp3');
    await h.shot(page, 'narration-playing');
    assert.deepEqual(page.errors, []);
  });

  it('turns the page by itself when the narration ends', async () => {
    const page = await h.newPage(browser);
    const seen = narrationRequests(page);
    await page.goto(h.fileUrl(autoBook));
    await h.waitForPages(page, [1]);
    await page.waitForSelector('.sv-narrator img');
    await page.mouse.click(3, 400);
    await waitForRequest(seen, '1.mp3');
    const ended = await page.waitForFunction(() => SV.view.pages().join(',') === '2,3');
    assert.ok(ended);
    await waitForRequest(seen, '2_3.mp3');
    assert.deepEqual(page.errors, []);
  });
});
