'use strict';
// A book written from a real PDF, opened from file:// and from a web server.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook, wordsOfPage } = require('./support/pdfBook');

const SEARCH_PAGE = 9;

// A word of the search page that no other page has, so the results name one page.
function searchWord(texts) {
  const words = wordsOfPage(SEARCH_PAGE);
  const word = words.find((candidate) => texts.filter((text) => text.toLowerCase().includes(candidate.toLowerCase())).length === 1);
  return word || words[0];
}

describe('book written from a PDF', () => {
  let browser;
  let server;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'pdf-book'));
    browser = await h.launch();
    // Served below a sub-folder, as a book on someone's site would be.
    server = await h.serve(path.dirname(path.dirname(index)), '/shelf/books/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  it('ships only scripts that parse', () => {
    const folder = path.join(path.dirname(index), 'javascript');
    for (const name of fs.readdirSync(folder).filter((file) => file.endsWith('.js'))) {
      execFileSync(process.execPath, ['--check', path.join(folder, name)]);
    }
  });

  const places = [
    { name: 'file', url: () => h.fileUrl(index) },
    { name: 'http', url: () => server.base + 'mobile/index.html' },
  ];

  for (const place of places) {
    it(`reads, turns, searches, follows links and zooms from ${place.name}`, async () => {
      const page = await h.newPage(browser);
      await page.goto(place.url());
      await h.waitForPages(page, [1]);
      await h.shot(page, `${place.name}-1-cover`);

      await page.click('.sv-btn-next');
      await h.waitForPages(page, [2, 3]);
      assert.match(page.url(), /#page=2$/);
      await h.shot(page, `${place.name}-2-spread`);

      // Search: the word's page is listed and the word is marked on it.
      // The page texts load when search is first used.
      await page.click('.sv-btn-search');
      const texts = await page.evaluate(() => new Promise((done) => SV.loader.texts(done)));
      const word = searchWord(texts);
      await page.fill('.sv-search input', word);
      await page.press('.sv-search input', 'Enter');
      const listed = await page.$$eval('.sv-result', (nodes) => nodes.map((node) => Number(node.getAttribute('data-page'))));
      assert.ok(listed.includes(SEARCH_PAGE), `"${word}" lists ${listed}`);
      assert.ok(!(await page.textContent('.sv-results')).includes('<br'), 'line breaks are spacing, not text');
      await page.click(`.sv-result[data-page="${SEARCH_PAGE}"]`);
      await h.waitForPages(page, [8, 9]);
      await page.waitForSelector(`.sv-page[data-page="${SEARCH_PAGE}"] .sv-hit`);
      await h.shot(page, `${place.name}-3-search`);
      await page.click('.sv-panel-close');

      // Outline: an entry opens its page.
      await page.click('.sv-btn-outline');
      const entry = page.locator('.sv-tree-item[data-page]:not([data-page="1"])').last();
      const target = Number(await entry.getAttribute('data-page'));
      await entry.click();
      await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('.sv-book > .sv-page'))
        .some((node) => Number(node.getAttribute('data-page')) === wanted), target);
      await h.shot(page, `${place.name}-4-outline`);
      await page.click('.sv-panel-close');

      // A web link opens its address in a new tab.
      const linkPage = await page.evaluate(async () => (await new Promise((done) => SV.loader.annotations(done))).findIndex((annos) => (annos || []).some((anno) =>
        anno.action && /OpenURL$/.test(anno.action.actionType) && /^https?:/.test(anno.action.url))) + 1);
      assert.ok(linkPage > 0, 'the book has a web link');
      await page.evaluate((n) => { location.hash = 'page=' + n; }, linkPage);
      const link = page.locator(`.sv-page[data-page="${linkPage}"] a.sv-link[href^="http"]`).first();
      await link.waitFor();
      const address = await link.getAttribute('href');
      const [tab] = await Promise.all([page.context().waitForEvent('page'), link.click()]);
      await tab.waitForLoadState();
      assert.equal(tab.url(), address);
      await tab.close();

      // Zoom in shows the pages with all their pixels (these pages are no
      // larger than their screen copies), the book itself grown; zoom out
      // gives the book back.
      const shown = await h.shownPages(page);
      await page.click('.sv-btn-zoom-in');
      await page.waitForFunction(() => {
        const images = Array.from(document.querySelectorAll('.sv-zoom .sv-page-image'));
        return images.length > 0 && images.every((image) => image.complete && image.naturalWidth > 0);
      });
      const zoomed = await page.$$eval('.sv-zoom .sv-page-image', (images) => images.map((image) => [image.naturalWidth, image.getBoundingClientRect().width]));
      const widths = await page.evaluate((pages) => pages.map((n) => svPageImages.sizes[n - 1][0]), shown);
      assert.deepEqual(zoomed.map(([width]) => width), widths);
      const normalWidth = await page.$eval('.sv-book > .sv-page', (node) => node.clientWidth);
      assert.ok(zoomed[0][1] > normalWidth, 'the zoomed page is larger');
      await h.shot(page, `${place.name}-5-zoom`);
      const zoomWidth = () => page.$eval('.sv-zoom .sv-page-image', (image) => image.getBoundingClientRect().width);
      await page.click('.sv-btn-zoom-in');
      const closer = await zoomWidth();
      assert.ok(closer > zoomed[0][1], 'a second step zooms closer');
      await page.click('.sv-btn-zoom-out');
      assert.ok(Math.abs(await zoomWidth() - zoomed[0][1]) < 0.5, 'one step back');
      await page.keyboard.press('Escape');
      await page.waitForSelector('.sv-zoom', { state: 'detached' });
      assert.deepEqual(await h.shownPages(page), shown);
      // Double-click zooms in and, on the zoomed page, back out.
      await page.dblclick(`.sv-book > .sv-page[data-page="${shown[0]}"]`);
      await page.waitForSelector('.sv-zoom .sv-page-image');
      await page.dblclick('.sv-zoom');
      await page.waitForSelector('.sv-zoom', { state: 'detached' });
      assert.deepEqual(await h.shownPages(page), shown);
      await h.shot(page, `${place.name}-6-zoom-out`);

      assert.deepEqual(page.errors, []);
      assert.deepEqual(page.dialogs, []);
      await page.context().close();
    });
  }

  it('opens the page named in the address, also after a reload', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index) + '#page=17');
    await h.waitForPages(page, [16, 17]);
    await page.keyboard.press('ArrowRight');
    await h.waitForPages(page, [18, 19]);
    await page.reload();
    await h.waitForPages(page, [18, 19]);
    await page.keyboard.press('End');
    const total = await page.evaluate(() => bookConfig.totalPageCount);
    await page.waitForFunction((last) => document.querySelector('.sv-page-field').value.split('-').includes(String(last)), total);
    await page.context().close();
  });

  it('start page opens the viewer, keeping the query and the page', async () => {
    const page = await h.newPage(browser);
    await page.goto(server.base + 'index.html?from=shelf#page=5');
    await h.waitForPages(page, [4, 5]);
    assert.equal(page.url(), server.base + 'mobile/index.html?from=shelf#page=5');
    await page.context().close();
  });

  it('opens the HTML5-only book served from a sub-folder', async () => {
    const html5Index = writePdfBook(path.join(h.OUT, 'pdf-book-html5'), { html5: true });
    const html5Server = await h.serve(path.dirname(html5Index), '/library/html5/');
    try {
      const page = await h.newPage(browser);
      await page.goto(html5Server.base + 'index.html#page=9');
      await h.waitForPages(page, [8, 9]);
      await page.click('.sv-btn-search');
      await page.fill('.sv-search input', wordsOfPage(SEARCH_PAGE)[0]);
      await page.press('.sv-search input', 'Enter');
      await page.waitForSelector(`.sv-page[data-page="${SEARCH_PAGE}"] .sv-hit`);
      await page.click('.sv-btn-thumbnails');
      await page.waitForFunction(() => Array.from(document.querySelectorAll('.sv-thumb img[src]'))
        .some((image) => image.complete && image.naturalWidth > 0));
      await h.shot(page, 'html5-served');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    } finally {
      await html5Server.close();
    }
  });

  it('shows one page at a time on a narrow screen', async () => {
    const page = await h.newPage(browser, { viewport: { width: 420, height: 800 } });
    await page.goto(h.fileUrl(index) + '#page=5');
    await h.waitForPages(page, [5]);
    await page.click('.sv-btn-next');
    await h.waitForPages(page, [6]);
    await h.shot(page, 'narrow-6');
    await page.context().close();
  });
});
