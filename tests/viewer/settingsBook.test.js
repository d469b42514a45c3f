'use strict';
// The viewer under the book's settings: layouts, turning styles, the pointer,
// page links, bookmark tabs, the text for screen readers and user-list books.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { PDF } = require('./support/pdfBook');
const { writeFixtureBook } = require('./support/fixtureBook');
const { settle } = require('./support/turning');

const TOTAL = 12;

describe('book settings', () => {
  let browser;
  let server;
  let pageImages;

  function book(name, extra = {}) {
    return writeFixtureBook(path.join(h.OUT, 'settings', name), {
      total: TOTAL,
      pageImage: (n) => pageImages[(n - 1) % pageImages.length],
      title: 'Settings',
      texts: Array.from({ length: TOTAL }, (_, i) => `Words of page ${i + 1}`),
      ...extra,
    });
  }

  before(async () => {
    const scratch = path.join(h.OUT, 'settings-pages');
    fs.mkdirSync(scratch, { recursive: true });
    execFileSync('pdftoppm', ['-r', '20', '-jpeg', '-f', '1', '-l', '4', PDF, path.join(scratch, 'p')]);
    pageImages = fs.readdirSync(scratch).sort().map((name) => fs.readFileSync(path.join(scratch, name)));
    browser = await h.launch();
    server = await h.serve(path.join(h.OUT, 'settings'), '/a/deep/path/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  const layouts = [
    { name: 'spreads', config: '', after: [2, 3], leaf: true },
    { name: 'single-pages', config: 'bookConfig.showDoublePage="No";\n', after: [2], leaf: true },
    { name: 'slide', config: 'bookConfig.FlipStyle="Slide";\n', after: [2, 3], leaf: false },
    { name: 'html5-served', config: '', html5: true, served: true, after: [2, 3], leaf: true },
    { name: 'reduced-motion', config: '', motion: 'reduce', after: [2, 3], leaf: false },
  ];

  for (const layout of layouts) {
    it(`turns the pages: ${layout.name}`, async () => {
      const index = book(layout.name, { config: layout.config, html5: layout.html5 });
      const page = await h.newPage(browser, { reducedMotion: layout.motion || 'no-preference' });
      const url = layout.served ? `${server.base}${layout.name}/index.html` : h.fileUrl(index);
      await page.goto(url);
      await h.waitForPages(page, [1]);
      await page.evaluate(() => {
        window.sawLeaf = false;
        new MutationObserver(() => { if (document.querySelector('.sv-leaf')) window.sawLeaf = true; })
          .observe(document.body, { subtree: true, childList: true });
      });
      await page.click('.sv-btn-next');
      await h.waitForPages(page, layout.after);
      assert.equal(await page.evaluate(() => window.sawLeaf), layout.leaf);
      await page.click('.sv-btn-prev');
      await h.waitForPages(page, [1]);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  // A book written with phone settings keeps the template's look on a wide
  // screen and takes the phone's on a phone-sized one, also when the window
  // changes from one to the other.
  it('keeps its own look on wide screens and the phone settings on narrow ones', async () => {
    const index = book('phone-settings', {
      config: 'bookConfig.FlipStyle="Flip";\nbookConfig.showDoublePage="Yes";\n'
        + 'bookConfig.phoneMainColor="#AA2200";\nbookConfig.phoneFlipStyle="Slide";\nbookConfig.phoneShowDoublePage="No";\n',
    });
    const looks = [
      { viewport: { width: 1280, height: 800 }, color: 'rgb(51, 51, 51)', after: [2, 3], leaf: true },
      { viewport: { width: 400, height: 700 }, color: 'rgb(170, 34, 0)', after: [2], leaf: false },
    ];
    for (const look of looks) {
      const page = await h.newPage(browser, { viewport: look.viewport, reducedMotion: 'no-preference' });
      await page.goto(h.fileUrl(index));
      await h.waitForPages(page, [1]);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('sv-app')).backgroundColor), look.color);
      await page.evaluate(() => {
        window.sawLeaf = false;
        new MutationObserver(() => { if (document.querySelector('.sv-leaf')) window.sawLeaf = true; })
          .observe(document.body, { subtree: true, childList: true });
      });
      await page.click('.sv-btn-next');
      await h.waitForPages(page, look.after);
      assert.equal(await page.evaluate(() => window.sawLeaf), look.leaf);
      // The other size takes the other look.
      const other = looks.find((l) => l !== look);
      await page.setViewportSize(other.viewport);
      await page.waitForFunction((color) => getComputedStyle(document.getElementById('sv-app')).backgroundColor === color,
        other.color);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  });

  it('lets a page follow the pointer, and drops it back when let go early', async () => {
    const index = book('drag');
    const page = await h.newPage(browser, { reducedMotion: 'no-preference' });
    await page.goto(h.fileUrl(index) + '#page=4');
    await h.waitForPages(page, [4, 5]);
    const box = await page.locator('.sv-book').boundingBox();
    const y = box.y + box.height * 0.8;
    // How far over the leaf is: 0 lying flat, 1 turned onto the other side.
    const turned = () => page.$eval('.sv-leaf', (leaf) => Number(leaf.style.getPropertyValue('--turn')));

    // A slow, short pull lifts the page a little and lets it fall back.
    await page.mouse.move(box.x + box.width - 10, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.9, y, { steps: 5 });
    // Held longer than a flick, and the leaf drawn where the pointer left it.
    await page.waitForTimeout(350);
    await settle(page);
    const small = await turned();
    assert.ok(small > 0 && small < 0.33, `short pull: ${small}`);
    await page.mouse.up();
    await page.waitForSelector('.sv-leaf', { state: 'detached' });
    assert.deepEqual(await h.shownPages(page), [4, 5]);

    // A long pull follows the pointer over the spine and turns the page.
    await page.mouse.move(box.x + box.width - 10, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.3, y, { steps: 10 });
    await page.waitForTimeout(350);
    await settle(page);
    const large = await turned();
    assert.ok(large > 0.5, `long pull: ${large}`);
    await h.shot(page, 'drag-half-way');
    await page.mouse.up();
    await h.waitForPages(page, [6, 7]);
    await page.context().close();
  });

  it('follows page links and bookmark tabs, and gives screen readers the page text', async () => {
    const index = book('links', {
      annotations: [[{ annotype: 'x.TAnnoLink', action: { actionType: 'x.TAnnoActionGotoPage', pageIndex: '9' },
        location: { x: '0.2', y: '0.2', width: '0.4', height: '0.2' } }]],
      tabs: [{ caption: 'Chapter two', pageIndex: 6, color: '#2266cc' }],
    });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    assert.equal(await page.textContent('.sv-page[data-page="1"] .sv-page-text'), 'Words of page 1');
    // The stated page size (600 x 800) gives way to the images' own shape.
    const [shown, natural] = await page.$eval('.sv-page[data-page="1"] img', (image) =>
      [image.clientWidth / image.clientHeight, image.naturalWidth / image.naturalHeight]);
    assert.ok(Math.abs(shown / natural - 1) < 0.01, `${shown} against ${natural}`);
    await page.click('.sv-page[data-page="1"] button.sv-link');
    await h.waitForPages(page, [8, 9]);
    assert.equal(await page.textContent('.sv-page[data-page="9"] .sv-page-text'), 'Words of page 9');
    await page.click('.sv-tab');
    await h.waitForPages(page, [6, 7]);
    await page.context().close();
  });

  it('draws the tabs with their opacity, on the side or on top as the book says', async () => {
    const looks = [
      { name: 'tabs-side', config: 'bookConfig.bookmarkTabAlpha="0.50";\nbookConfig.bookmarkTabPlace="Side";\n', top: false, color: 'rgba(34, 102, 204, 0.5)' },
      { name: 'tabs-top', config: 'bookConfig.bookmarkTabAlpha="1.00";\nbookConfig.bookmarkTabPlace="Top";\n', top: true, color: 'rgb(34, 102, 204)' },
      { name: 'tabs-plain', config: '', top: false, color: 'rgb(34, 102, 204)' },
    ];
    for (const look of looks) {
      const index = book(look.name, { config: look.config, tabs: [{ caption: 'Chapter two', pageIndex: 6, color: '#2266cc' }] });
      const page = await h.newPage(browser);
      await page.goto(h.fileUrl(index));
      await h.waitForPages(page, [1]);
      const [top, color, tabBox, bookBox] = await page.evaluate(() => {
        const tab = document.querySelector('.sv-tab');
        return [document.querySelector('.sv-tabs').classList.contains('sv-tabs-top'), getComputedStyle(tab).backgroundColor,
          tab.getBoundingClientRect().toJSON(), document.querySelector('.sv-tabs').parentElement.getBoundingClientRect().toJSON()];
      });
      assert.equal(top, look.top, look.name);
      assert.equal(color, look.color, look.name);
      if (look.top) assert.ok(tabBox.bottom <= bookBox.top + 1 && tabBox.width > tabBox.height, `${look.name}: above the book, lying`);
      else assert.ok(tabBox.left >= bookBox.right - 1 && tabBox.height > tabBox.width, `${look.name}: beside the book, standing`);
      await page.context().close();
    }
  });

  it('offers share, download and home only with safe addresses', async () => {
    const shareList = '<r><i><t>Mail</t><u>mailto:?body=${url}</u></i><i><t>Script</t><u>javascript:alert(1)</u></i></r>';
    const index = book('toolbar', {
      config: `bookConfig.shareLinksIcon=${JSON.stringify(shareList)};\n`
        + 'bookConfig.enableDownload="YES";\nbookConfig.downloadURL="../files/book.pdf";\n'
        + 'bookConfig.homeButtonVisible="Show";\nbookConfig.btnHomeURL="https://example.org/home";\n',
    });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-share');
    const items = await page.$$eval('.sv-menu a', (links) => links.map((link) => [link.textContent, link.href]));
    assert.equal(items.length, 1);
    assert.equal(items[0][0], 'Mail');
    assert.ok(items[0][1].startsWith('mailto:?body=' + encodeURIComponent('file://')), items[0][1]);
    assert.equal(await page.locator('.sv-menu button').count(), 1, 'copy link');
    assert.ok((await page.getAttribute('.sv-btn-download', 'href')).endsWith('/settings/toolbar/files/book.pdf'));
    assert.equal(await page.getAttribute('.sv-btn-home', 'href'), 'https://example.org/home');
    await page.click('.sv-btn-fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.click('.sv-btn-fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.context().close();
  });

  it('opens a user-list book only for a listed user with the right password', async () => {
    const index = book('users', {
      protection: { openPages: 2, users: [{ user: 'ann', password: 'first pass' }, { user: 'bo', password: 'zweites' }] },
    });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index) + '#page=3');
    await page.locator('.sv-dialog').waitFor();
    const attempts = [['ann', 'zweites'], ['bob', 'zweites'], ['', 'first pass']];
    for (const [user, password] of attempts) {
      await page.fill('.sv-dialog input[name=user]', user);
      await page.fill('.sv-dialog input[name=password]', password);
      await page.click('.sv-dialog .sv-ok');
      await page.waitForFunction(() => document.querySelector('.sv-dialog .sv-error').textContent.length > 0);
      await page.$eval('.sv-dialog .sv-error', (node) => { node.textContent = ''; });
    }
    await page.fill('.sv-dialog input[name=user]', 'bo');
    await page.fill('.sv-dialog input[name=password]', 'zweites');
    await page.click('.sv-dialog .sv-ok');
    await page.locator('.sv-dialog').waitFor({ state: 'detached' });
    await h.waitForPages(page, [2, 3]);
    assert.match(await page.$eval('.sv-page[data-page="3"] img', (image) => image.src), /^blob:/);
    await page.context().close();
  });
});
