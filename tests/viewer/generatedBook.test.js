'use strict';
// Books the writer cannot easily make from a PDF: a very long one, and one
// whose texts try to break out into markup.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { PDF } = require('./support/pdfBook');
const { writeFixtureBook, fill, htmlText } = require('./support/fixtureBook');

const START_PAGE = path.resolve(__dirname, '../../resources/AppFiles/Templates/Neat/index.html');

const HOSTILE = '"</script><img src=x onerror=alert(1)>';

describe('generated books', () => {
  let browser;
  let tinyPage;

  before(async () => {
    const stem = path.join(h.OUT, 'tiny-page');
    fs.mkdirSync(h.OUT, { recursive: true });
    execFileSync('pdftoppm', ['-r', '8', '-jpeg', '-singlefile', '-f', '1', '-l', '1', PDF, stem]);
    tinyPage = fs.readFileSync(stem + '.jpg');
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('opens a 1,000-page book fetching only the pages near the open one', async () => {
    const index = writeFixtureBook(path.join(h.OUT, 'long-book'), {
      total: 1000,
      pageImage: () => tinyPage,
      title: 'Long book',
      texts: Array.from({ length: 1000 }, (_, i) => `page ${i + 1} text`),
      outline: [{ caption: 'Middle', page: '500', level: '1', children: [] }],
    });
    const page = await h.newPage(browser);
    const images = [];
    page.on('request', (request) => {
      if (request.resourceType() === 'image') images.push(request.url());
    });
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await page.waitForTimeout(300);
    assert.ok(images.length < 20, `${images.length} image requests before the first turn`);
    await page.click('.sv-btn-next');
    await h.waitForPages(page, [2, 3]);
    await page.fill('.sv-page-field', '777');
    await page.press('.sv-page-field', 'Enter');
    await h.waitForPages(page, [776, 777]);
    assert.ok(images.length < 40, `${images.length} image requests after two moves`);
    assert.equal(await page.locator('.sv-book .sv-page').count(), 2);

    // Thumbnails load as they come into sight, not all at once.
    const before = images.length;
    await page.click('.sv-btn-thumbnails');
    await page.waitForFunction(() => document.querySelectorAll('.sv-thumb img[src]').length > 0);
    await page.waitForTimeout(300);
    const thumbs = await page.locator('.sv-thumb img[src]').count();
    assert.ok(thumbs > 0 && thumbs < 100 && images.length - before < 100, `${thumbs} thumbnails loaded`);
    await page.locator('.sv-thumb').nth(499).click();
    await h.waitForPages(page, [500, 501]);
    await page.context().close();
  });

  it('shows hostile book texts as text and runs none of them', async () => {
    const index = writeFixtureBook(path.join(h.OUT, 'hostile-book'), {
      total: 4,
      pageImage: () => tinyPage,
      title: HOSTILE,
      texts: ['cover', `inside ${HOSTILE} here`, 'three', 'four'],
      outline: [{ caption: HOSTILE, page: '2', level: '1', children: [] }],
      tabs: [{ caption: HOSTILE, pageIndex: 3, color: '#336699' }],
      annotations: [[{ annotype: 'x.TAnnoLink', action: { actionType: 'x.TAnnoActionOpenURL', url: 'javascript:alert(1)' },
        location: { x: '0.1', y: '0.1', width: '0.5', height: '0.5' } }]],
      languages: [{ language: 'English', btnSearch: HOSTILE }],
    });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    assert.equal(await page.title(), HOSTILE);
    assert.equal(await page.textContent('.sv-title'), HOSTILE);
    assert.equal(await page.locator('.sv-link').count(), 0, 'a javascript: link is dropped');

    await page.click('.sv-btn-outline');
    assert.equal(await page.textContent('.sv-tree-item'), HOSTILE + '2');
    await page.click('.sv-btn-search');
    await page.fill('.sv-search input', 'onerror');
    await page.press('.sv-search input', 'Enter');
    assert.match(await page.textContent('.sv-result-text'), /<img src=x onerror=alert\(1\)>/);
    assert.equal(await page.textContent('#sv-panel-title'), HOSTILE);
    assert.equal(await page.textContent('.sv-tab'), HOSTILE);
    await page.click('.sv-result');
    await h.waitForPages(page, [2, 3]);
    await h.shot(page, 'hostile-texts');

    assert.equal(await page.locator('img[src="x"]').count(), 0);
    assert.deepEqual(page.dialogs, []);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('shows the text boxes and pictures placed with the page editor', async () => {
    const at = { x: '0.100000', y: '0.200000', width: '0.500000', height: '0.100000' };
    const index = writeFixtureBook(path.join(h.OUT, 'placed-items'), {
      total: 3,
      pageImage: () => tinyPage,
      title: 'Placed',
      annotations: [[
        { annotype: 'x.TAnnoText', text: 'First line<br/>' + HOSTILE, style: { color: '0x336699', fontSize: '0.050000' }, location: at },
        { annotype: 'x.TAnnoImage', image: { url: '../files/pageConfig/photo.jpg' }, location: { ...at, y: '0.500000' } },
        { annotype: 'x.TAnnoImage', image: { url: 'https://example.org/tracker.png' }, location: at },
        { annotype: 'x.TAnnoImage', image: { url: '../files/pageConfig/../../secret.jpg' }, location: at },
        { annotype: 'x.TAnnoLink', action: { actionType: 'x.TAnnoActionGotoPage', pageIndex: '3' }, location: { ...at, y: '0.700000' } },
      ], [], []],
    });
    fs.mkdirSync(path.join(h.OUT, 'placed-items', 'files', 'pageConfig'), { recursive: true });
    fs.writeFileSync(path.join(h.OUT, 'placed-items', 'files', 'pageConfig', 'photo.jpg'), tinyPage);
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await page.waitForSelector('.sv-anno-text');
    const text = page.locator('.sv-anno-text');
    assert.equal(await text.count(), 1);
    assert.equal(await text.innerText(), 'First line\n' + HOSTILE);
    assert.equal(await text.evaluate((e) => getComputedStyle(e).color), 'rgb(51, 102, 153)');
    const box = await text.boundingBox();
    const pageBox = await page.locator('.sv-page[data-page="1"]').boundingBox();
    assert.ok(Math.abs(box.width - pageBox.width * 0.5) < 2, `text box ${box.width} of page ${pageBox.width}`);
    const size = parseFloat(await text.evaluate((e) => getComputedStyle(e).fontSize));
    assert.ok(Math.abs(size - pageBox.height * 0.05) < 1.5, `text size ${size} on a page ${pageBox.height} high`);
    const pictures = page.locator('.sv-anno-image');
    assert.equal(await pictures.count(), 1, 'only pictures of the book folder are shown');
    await page.waitForFunction(() => document.querySelector('.sv-anno-image').naturalWidth > 0);
    assert.equal(await page.locator('.sv-link').count(), 1);
    await h.shot(page, 'placed-items');
    await page.locator('.sv-link').click();
    await h.waitForPages(page, [2, 3]);
    assert.equal(await page.locator('img[src="x"]').count(), 0);
    assert.deepEqual(page.dialogs, []);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  const startPages = [
    { name: 'with a mobile version', mobile: 'true', basic: 'true', url: /\/mobile\/index\.html\?from=list#page=5$/, link: null },
    { name: 'with plain pages only', mobile: 'false', basic: 'true', url: /\/index\.html\?from=list#page=5$/,
      link: 'files/basic-html/index.html' },
  ];
  for (const start of startPages) {
    it(`start page ${start.name}`, async () => {
      const folder = path.join(h.OUT, 'start-page-' + start.mobile);
      writeFixtureBook(folder, { total: 6, pageImage: () => tinyPage, title: 'Start' });
      const index = path.join(folder, 'index.html');
      fs.writeFileSync(index, fill(fs.readFileSync(START_PAGE, 'utf8'), {
        'index.title': htmlText(HOSTILE), 'js.hasMobileVersion': start.mobile, 'js.hasBasicHtmlVersion': start.basic,
        'basicHtml.index': 'index.html' }));
      const page = await h.newPage(browser);
      await page.goto(h.fileUrl(index) + '?from=list#page=5');
      if (start.link) {
        assert.equal(await page.textContent('h1'), HOSTILE);
        assert.ok(await page.locator(`a[href="${start.link}"]`).isVisible());
      } else {
        await h.waitForPages(page, [4, 5]);
      }
      assert.match(page.url(), start.url);
      assert.ok(!page.url().includes('/mobile/') === !!start.link);
      assert.deepEqual(page.dialogs, []);
      await page.context().close();
    });
  }
});
