'use strict';
// A password-protected book: the open pages show at once, the later ones only
// after the right password, deciphered in the browser; their text too.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./support/harness');
const { writePdfBook, wordsOfPage } = require('./support/pdfBook');
const { rc4 } = require('./support/fixtureBook');

const PASSWORD = 'Wörter-7 geheim';

// Whether `data` (a file or a served body) holds `needle` as it stands, inside
// a gzip stream, or inside a run of Base64 at any alignment.
function holds(data, needle) {
  const bytes = Buffer.from(needle);
  if (data.includes(bytes)) return true;
  if (data[0] === 0x1f && data[1] === 0x8b) {
    try {
      if (zlib.gunzipSync(data).includes(bytes)) return true;
    } catch (error) { /* not a whole gzip stream */ }
  }
  for (const run of data.toString('latin1').match(/[A-Za-z0-9+/]{16,}={0,2}/g) || []) {
    for (let skip = 0; skip < 4; skip++) {
      const part = run.slice(skip);
      if (Buffer.from(part.slice(0, part.length - (part.length % 4)), 'base64').includes(bytes)) return true;
    }
  }
  return false;
}

// Every plain digest of a password: MD5, SHA-1 and SHA-256 of it, alone and
// after the user name and a tab, in hexadecimal (either case) and Base64.
function plainDigests(password, user = '') {
  const digests = [];
  for (const text of [password, `${user}\t${password}`]) {
    for (const method of ['md5', 'sha1', 'sha256']) {
      const digest = crypto.createHash(method).update(text, 'utf8').digest();
      digests.push(digest.toString('hex'), digest.toString('hex').toUpperCase(), digest.toString('base64'));
    }
  }
  return digests;
}

// The password dialog refuses `wrong`, then takes the right password, and
// page 3 shows its deciphered picture.
async function refusesThenOpensThirdPage(page, wrong) {
    await page.fill('.sv-dialog input[type=password]', wrong);
    await page.click('.sv-dialog .sv-ok');
    await page.waitForFunction(() => document.querySelector('.sv-dialog .sv-error').textContent.length > 0);
    await page.fill('.sv-dialog input[type=password]', PASSWORD);
    await page.click('.sv-dialog .sv-ok');
    await page.locator('.sv-dialog').waitFor({ state: 'detached' });
    await page.waitForFunction(() => {
      const image = document.querySelector('.sv-page[data-page="3"] img');
      return image && image.src.startsWith('blob:') && image.complete && image.naturalWidth > 0;
    });
}

function filesOf(root) {
  return fs.readdirSync(root, { recursive: true }).map((name) => path.join(root, name))
    .filter((file) => fs.statSync(file).isFile());
}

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

  it('publishes no plain digest of the password', () => {
    const root = path.dirname(path.dirname(index));
    for (const file of filesOf(root)) {
      const data = fs.readFileSync(file);
      for (const digest of plainDigests(PASSWORD)) assert.equal(data.includes(digest), false, `${file} holds ${digest}`);
    }
  });

  // A page over plain http from another host, or one some browsers open from
  // a file, has no Web Crypto: the viewer draws the key with its own code.
  it('opens without the browser\'s cipher too, with the right password only', async () => {
    const page = await h.newPage(browser);
    await page.addInitScript(() => { Object.defineProperty(window.crypto, 'subtle', { value: undefined }); });
    await page.goto(h.fileUrl(index) + '#page=3');
    await page.locator('.sv-dialog').waitFor();
    assert.equal(await page.evaluate(() => window.crypto.subtle), undefined);
    await refusesThenOpensThirdPage(page, 'wörter-7 geheim');
    assert.deepEqual(page.errors, []);
    await page.context().close();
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

// A book written by an earlier version checks the password by its MD5 and
// wraps the page key by RC4 under the password itself: it still opens.
describe('single-password book of an earlier version', () => {
  let browser;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'earlier-protected-book'), { password: PASSWORD, openPages: 2 });
    // The page key as this version wraps it, then wrapped the earlier way.
    const configFile = path.join(path.dirname(index), 'javascript', 'config.js');
    const config = fs.readFileSync(configFile, 'utf8');
    const value = (name) => JSON.parse(config.match(new RegExp(`^bookConfig\\.${name}=(.*);$`, 'm'))[1]);
    const key = crypto.pbkdf2Sync(Buffer.from(PASSWORD), Buffer.from(value('passwordSalt'), 'base64'), value('passwordRounds'), 32, 'sha256');
    const pad = crypto.createHmac('sha256', key).update('page key').digest();
    const pageKey = Buffer.from(value('singlePasswordKey'), 'hex').map((byte, i) => byte ^ pad[i]);
    const earlier = config.replace(/^bookConfig\.(passwordSalt|passwordRounds|singlePasswordCheck|singlePasswordKey)=.*\n/gm, '')
      + `bookConfig.singlePasswordMD5="${crypto.createHash('md5').update(PASSWORD).digest('hex').toUpperCase()}";\n`
      + `bookConfig.singlePasswordKey="${rc4(pageKey, Buffer.from(PASSWORD)).toString('hex').toUpperCase()}";\n`;
    fs.writeFileSync(configFile, earlier);
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('opens with the right password only', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index) + '#page=3');
    await page.locator('.sv-dialog').waitFor();
    await refusesThenOpensThirdPage(page, PASSWORD + '!');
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

  it('publishes no password nor a plain digest of one and opens for a listed reader only', async () => {
    // The book carries envelopes, never a reader's password or a quick hash of it.
    for (const file of filesOf(out)) {
      const data = fs.readFileSync(file);
      for (const [user, pw] of Object.entries(USERS)) {
        assert.equal(data.includes(pw), false, `${file} holds a password`);
        for (const digest of plainDigests(pw, user)) assert.equal(data.includes(digest), false, `${file} holds ${digest}`);
      }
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
  // An outline entry and a web link of locked pages alone.
  const LOCKED_TITLE = 'Function reference';
  const LOCKED_URL = 'http://www.gnu.org/copyleft/';
  const LOCKED_URL_PAGE = 33;
  const HIDDEN = [LOCKED_WORD, LOCKED_TITLE, LOCKED_URL];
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
      for (const file of filesOf(book.root)) {
        const data = fs.readFileSync(file);
        for (const hidden of HIDDEN) assert.equal(holds(data, hidden), false, `${file} holds "${hidden}"`);
      }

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

      // The outline lists the locked pages' entries as the pages they open.
      await page.click('.sv-btn-outline');
      await page.waitForSelector('.sv-tree');
      const lockedEntries = await page.$$eval('.sv-tree > .sv-tree-item.sv-tree-locked', (nodes) => nodes.map((node) => node.textContent));
      assert.ok(lockedEntries.length > 0);
      for (const text of lockedEntries) assert.match(text, /^Page \d+$/);
      assert.equal((await page.textContent('.sv-tree')).includes(LOCKED_TITLE), false);
      await page.click('.sv-btn-outline');
      await page.waitForSelector('.sv-tree', { state: 'detached' });

      // Before the password: the open pages' words are found there alone,
      // and the search says how many pages it could not look into.
      const total = await page.evaluate(() => bookConfig.totalPageCount);
      const notSearched = `Pages not searched until the password is given: ${total - OPEN_PAGES}.`;
      await search(page, LOCKED_WORD);
      assert.equal((await page.textContent('.sv-search-walk .sv-search-status')).trim(), `No matches found. ${notSearched}`);
      await search(page, SHARED_WORD);
      assert.deepEqual(await resultPages(page), [2]);
      assert.equal((await page.textContent('.sv-search-walk .sv-search-status')).trim(), `1 of 1 ${notSearched}`);
      // The match on page 2 shows it beside page 3, which asks for the password.
      await page.locator('.sv-dialog').waitFor();
      await h.waitUntil(() => pending === 0, 'the requests before the password');
      const bodies = await Promise.all(served);
      assert.ok(bodies.some((file) => /search_config\.js$/.test(file.url)), 'the page texts were fetched');
      assert.ok(bodies.some((file) => /bookmark_config\.js$/.test(file.url)), 'the outline was fetched');
      assert.ok(bodies.some((file) => /annotation_config\.js$/.test(file.url)), 'the links were fetched');
      for (const file of bodies) {
        assert.equal(file.error, undefined, `${file.url} could not be read`);
        for (const hidden of HIDDEN) assert.equal(holds(file.body, hidden), false, `${file.url} serves "${hidden}"`);
      }

      // The password opens the text: the search in force takes it in.
      if (book.user) await page.fill('.sv-dialog input[name=user]', book.user);
      await page.fill('.sv-dialog input[type=password]', book.password);
      await page.click('.sv-dialog .sv-ok');
      await page.locator('.sv-dialog').waitFor({ state: 'detached' });
      await page.waitForSelector('.sv-result[data-page="4"]');
      assert.deepEqual(await resultPages(page), [2, 4]);
      assert.equal((await page.textContent('.sv-search-walk .sv-search-status')).includes('not searched'), false);
      // The outline shows the locked entries' titles now.
      await page.click('.sv-btn-outline');
      await page.waitForFunction((title) => document.querySelector('.sv-tree') && document.querySelector('.sv-tree').textContent.includes(title)
        && !document.querySelector('.sv-tree-locked'), LOCKED_TITLE);
      // A locked page's web link is there once it is shown.
      await page.evaluate((n) => SV.jumpTo(n), LOCKED_URL_PAGE);
      await page.waitForSelector(`.sv-page[data-page="${LOCKED_URL_PAGE}"] a.sv-link[href="${LOCKED_URL}"]`);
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
