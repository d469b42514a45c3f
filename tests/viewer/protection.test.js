'use strict';
// A password-protected book: the open pages show at once, the later ones only
// after the right password, deciphered in the browser; their text too.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook, wordsOfPage } = require('./support/pdfBook');

const PASSWORD = 'Wörter-7 geheim';

describe('single-password book', () => {
  let browser;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'protected-book'), { password: PASSWORD, openPages: 2 });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('asks for the password, refuses a wrong one and opens page 3 with the right one', async () => {
    const page = await h.newPage(browser);
    const requested = [];
    page.on('request', (request) => requested.push(request.url().replace(/^.*\/files\//, 'files/')));
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-next');
    const dialog = page.locator('.sv-dialog');
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /casual/);
    assert.equal(await page.locator('.sv-page[data-page="3"] img[src]').count(), 0, 'no image before unlocking');
    await h.shot(page, 'protected-1-prompt');

    for (const wrong of ['', 'wörter-7 geheim', PASSWORD + ' ']) {
      await page.fill('.sv-dialog input[type=password]', wrong);
      await page.click('.sv-dialog .sv-ok');
      await page.waitForFunction(() => document.querySelector('.sv-dialog .sv-error').textContent.length > 0);
      assert.equal(await dialog.count(), 1, `"${wrong}" is refused`);
      await page.$eval('.sv-dialog .sv-error', (node) => { node.textContent = ''; });
    }
    await h.shot(page, 'protected-2-wrong');

    await page.fill('.sv-dialog input[type=password]', PASSWORD);
    await page.click('.sv-dialog .sv-ok');
    await dialog.waitFor({ state: 'detached' });
    await h.waitForPages(page, [2, 3]);
    const source = await page.$eval('.sv-page[data-page="3"] img', (image) => image.src);
    assert.match(source, /^blob:/);
    await h.shot(page, 'protected-3-open');

    // Later protected pages open with the same key, in the zoomed view too.
    await page.click('.sv-btn-next');
    await h.waitForPages(page, [4, 5]);
    await page.click('.sv-btn-zoom-in');
    await page.waitForFunction(() => {
      const images = Array.from(document.querySelectorAll('.sv-zoom .sv-page-image'));
      return images.length === 2 && images.every((image) => image.src.startsWith('blob:') && image.complete && image.naturalWidth > 0);
    });
    // The locked pages came as their screen copies' scripts, never as images.
    for (const n of [3, 4, 5]) assert.ok(requested.includes(`files/mobile/screen/${n}.js`), `page ${n}'s screen copy`);
    const lockedImages = requested.filter((name) => {
      const image = name.match(/^files\/mobile\/(?:screen\/)?(\d+)\.jpg$/);
      return image && Number(image[1]) > 2;
    });
    assert.deepEqual(lockedImages, []);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('user-list book', () => {
  let browser;
  let index;
  let out;
  const USERS = { ann: 'Ann pass 4711', bob: 'bob-0815' };

  before(async () => {
    out = path.join(h.OUT, 'user-list-book');
    index = writePdfBook(out, { users: USERS, openPages: 1 });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('publishes no password and opens for a listed reader only', async () => {
    // The book carries envelopes, never a reader's password.
    const fs = require('node:fs');
    const files = fs.readdirSync(out, { recursive: true }).map((name) => path.join(out, name));
    for (const file of files.filter((name) => fs.statSync(name).isFile())) {
      const data = fs.readFileSync(file);
      for (const pw of Object.values(USERS)) assert.equal(data.includes(pw), false, `${file} holds a password`);
    }

    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-next');
    const dialog = page.locator('.sv-dialog');
    await dialog.waitFor();
    await h.shot(page, 'users-1-prompt');
    for (const [user, pw] of [['carl', USERS.ann], ['ann', USERS.bob], ['bob', USERS.ann]]) {
      await page.fill('.sv-dialog input[name=user]', user);
      await page.fill('.sv-dialog input[type=password]', pw);
      await page.click('.sv-dialog .sv-ok');
      await page.waitForFunction(() => document.querySelector('.sv-dialog .sv-error').textContent.length > 0);
      assert.equal(await dialog.count(), 1, `${user} with a wrong password is refused`);
      await page.$eval('.sv-dialog .sv-error', (node) => { node.textContent = ''; });
    }
    await page.fill('.sv-dialog input[name=user]', 'bob');
    await page.fill('.sv-dialog input[type=password]', USERS.bob);
    await page.click('.sv-dialog .sv-ok');
    await dialog.waitFor({ state: 'detached' });
    await h.waitForPages(page, [2, 3]);
    await page.waitForFunction(() => {
      const image = document.querySelector('.sv-page[data-page="3"] img');
      return image && image.src.startsWith('blob:') && image.complete && image.naturalWidth > 0;
    });
    await h.shot(page, 'users-2-open');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

// A program showing the book inside itself (the author's live preview) may
// keep the unlock as window.svHost; the published book has no such host and
// asks its readers, as above.
describe('book shown by a host that keeps the unlock', () => {
  let browser;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'protected-hosted-book'), { password: PASSWORD, openPages: 0 });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  // Opens the book with `host` set up before the viewer starts; the unlocks
  // the viewer reports are collected in window.reported.
  async function openHosted(host) {
    const page = await h.newPage(browser);
    await page.addInitScript((kept) => {
      window.reported = [];
      window.svHost = { unlocked: (user, password) => window.reported.push([user, password]) };
      if (kept) window.svHost.keptUnlock = kept;
    }, host);
    await page.goto(h.fileUrl(index));
    return page;
  }

  const cases = [
    { name: 'the kept password', kept: { user: '', password: PASSWORD }, asks: false },
    { name: 'a password changed since', kept: { user: '', password: 'an older one' }, asks: true },
    { name: 'nothing kept', kept: null, asks: true },
  ];
  for (const c of cases) {
    it(`with ${c.name} ${c.asks ? 'asks, and tells the host what opened it' : 'opens without asking'}`, async () => {
      const page = await openHosted(c.kept);
      if (c.asks) {
        await page.locator('.sv-dialog').waitFor();
        assert.equal(await page.locator('.sv-page[data-page="1"] img[src^="blob:"]').count(), 0, 'no page before unlocking');
        await page.fill('.sv-dialog input[type=password]', PASSWORD);
        await page.click('.sv-dialog .sv-ok');
        await page.locator('.sv-dialog').waitFor({ state: 'detached' });
      }
      await h.waitForPages(page, [1]);
      assert.match(await page.$eval('.sv-page[data-page="1"] img', (image) => image.src), /^blob:/);
      assert.equal(await page.locator('.sv-dialog').count(), 0);
      assert.deepEqual(await page.evaluate(() => window.reported), [['', PASSWORD]]);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});

// The text of a locked page is nowhere in the clear: not in what the viewer
// fetches before the password, not in any file of the book. Search finds it
// once the password has opened the book, and finds the open pages' words
// before, as the book's readers of either kind see it.
describe('the text of locked pages', () => {
  const OPEN_PAGES = 2;
  // Only on page 5 and later pages of the manual.
  const LOCKED_WORD = 'GeneralizedTime';
  // On page 2, open, and on page 4, locked.
  const SHARED_WORD = 'Distinguished';
  const USERS = { ann: 'Ann pass 4711' };
  const books = [
    { name: 'a single-password book', folder: 'locked-text-book', options: { password: PASSWORD }, user: null, password: PASSWORD },
    { name: 'a book for a list of readers', folder: 'locked-text-users-book', options: { users: USERS }, user: 'ann', password: USERS.ann },
  ];
  let browser;

  before(async () => {
    for (const book of books) {
      book.root = path.join(h.OUT, book.folder);
      writePdfBook(book.root, { ...book.options, openPages: OPEN_PAGES });
    }
    // What the manual holds: the chosen words are where the cases need them.
    assert.ok(wordsOfPage(5).includes(LOCKED_WORD));
    for (let n = 1; n <= OPEN_PAGES; n++) assert.ok(!wordsOfPage(n).includes(LOCKED_WORD), `page ${n}`);
    assert.ok(wordsOfPage(2).includes(SHARED_WORD) && wordsOfPage(4).includes(SHARED_WORD));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  async function search(page, query) {
    if (!(await page.locator('.sv-search input').isVisible())) await page.click('.sv-btn-search');
    await page.fill('.sv-search input', query);
    await page.press('.sv-search input', 'Enter');
    await page.waitForFunction(() => {
      const status = document.querySelector('.sv-search-walk .sv-search-status').textContent;
      return status && !/Loading/.test(status);
    });
  }

  const resultPages = (page) => page.$$eval('.sv-result', (nodes) => nodes.map((node) => Number(node.getAttribute('data-page'))));

  for (const book of books) {
    it(`keeps it out of every file of ${book.name} and searches it after the password`, async () => {
      const files = fs.readdirSync(book.root, { recursive: true }).map((name) => path.join(book.root, name))
        .filter((file) => fs.statSync(file).isFile());
      for (const file of files) assert.equal(fs.readFileSync(file).includes(LOCKED_WORD), false, `${file} holds the locked text`);

      const server = await h.serve(book.root, '/shelf/');
      const page = await h.newPage(browser);
      const served = [];
      let pending = 0;
      page.on('request', () => { pending++; });
      page.on('requestfailed', () => { pending--; });
      // A body that could not be read counts against the check below; one
      // still being read when the page closes must not fail the file later.
      page.on('requestfinished', (request) => {
        served.push(request.response().then((response) => response.body()).then((body) => ({ url: request.url(), body }))
          .catch((error) => ({ url: request.url(), error: String(error) }))
          .finally(() => { pending--; }));
      });
      await page.goto(server.base + 'mobile/index.html');
      await h.waitForPages(page, [1]);

      // Before the password: the open pages' words are found there alone.
      await search(page, LOCKED_WORD);
      assert.equal((await page.textContent('.sv-search-walk .sv-search-status')).trim(), 'No matches found.');
      await search(page, SHARED_WORD);
      assert.deepEqual(await resultPages(page), [2]);
      // The match on page 2 shows it beside page 3, which asks for the password.
      await page.locator('.sv-dialog').waitFor();
      await h.waitUntil(() => pending === 0, 'the requests before the password');
      const bodies = await Promise.all(served);
      assert.ok(bodies.some((file) => /search_config\.js$/.test(file.url)), 'the page texts were fetched');
      for (const file of bodies) {
        assert.equal(file.error, undefined, `${file.url} could not be read`);
        assert.equal(file.body.includes(LOCKED_WORD), false, `${file.url} serves the locked text`);
      }

      // The password opens the text: the search in force takes it in.
      if (book.user) await page.fill('.sv-dialog input[name=user]', book.user);
      await page.fill('.sv-dialog input[type=password]', book.password);
      await page.click('.sv-dialog .sv-ok');
      await page.locator('.sv-dialog').waitFor({ state: 'detached' });
      await page.waitForSelector('.sv-result[data-page="4"]');
      assert.deepEqual(await resultPages(page), [2, 4]);
      await search(page, LOCKED_WORD);
      const lockedPages = await resultPages(page);
      assert.ok(lockedPages.includes(5) && lockedPages.every((n) => n > OPEN_PAGES), `${lockedPages}`);
      // A locked page's matches are marked from its deciphered word boxes.
      await search(page, LOCKED_WORD);
      await page.click('.sv-result[data-page="5"]');
      await page.waitForSelector('.sv-book > .sv-page[data-page="5"] .sv-hit');
      await h.shot(page, `locked-text-${book.folder}`);
      assert.deepEqual(page.errors, []);
      await page.context().close();
      await server.close();
    });
  }
});
