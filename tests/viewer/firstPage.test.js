'use strict';
// The first page comes before the rest of the viewer: the page shows sharp
// while the modules it does without (toolbar, panel, search, contents, zoom,
// sound, widgets...) are held back, they are asked for only once its image is
// in, nothing moves when they come, and each of them works then, over HTTP and
// from file://. A book whose first page is locked asks for the password first.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook, wordsOfPage } = require('./support/pdfBook');

// The viewer's own scripts, as the writer copies them into every book, and
// those that showing the first page may take; every other one waits for it.
const VIEWER_SCRIPTS = fs.readdirSync(path.resolve(__dirname, '../../resources/AppFiles/TmplData/mobile/Flip/javascript'));
const FIRST = ['bus', 'config', 'page_images', 'book', 'history', 'loader', 'crypto', 'i18n', 'protection', 'pagetext', 'links',
  'pagefold', 'leaf', 'flipview', 'bookstyle', 'main'].map((name) => name + '.js');
const SEARCH_PAGE = 9;
const PASSWORD = 'first page locked';

// Whether `url` is one of the viewer's scripts left for after page 1.
function isLaterScript(url) {
  const name = /\/mobile\/javascript\/([\w.]+)$/.exec(new URL(url).pathname);
  return !!name && VIEWER_SCRIPTS.includes(name[1]) && !FIRST.includes(name[1]);
}

// Page `number` shown sharp: its own image in, nothing standing in for it.
function shownSharp(page, number) {
  return page.waitForFunction((n) => {
    const element = document.querySelector(`.sv-book > .sv-page[data-page="${n}"]`);
    const image = element && element.querySelector('img.sv-page-image');
    return !!image && image.complete && image.naturalWidth > 0 && image.hasAttribute('data-size')
      && !element.querySelector('.sv-page-placeholder') && !element.classList.contains('sv-loading-page');
  }, number);
}

// Holds back every request for the later scripts until `release` is called.
async function holdLaterScripts(page) {
  const held = [];
  let released = false;
  await page.route((url) => isLaterScript(url.href), (route) => {
    if (released) route.continue();
    else held.push(route);
  });
  return {
    held,
    release: () => {
      released = true;
      held.splice(0).forEach((route) => route.continue());
    },
  };
}

// When page 1's image, as the viewer shows it, had come in, and when each of
// the book's scripts was asked for, on the page's own clock.
function pageOneAndRequests(page) {
  return page.evaluate(() => {
    const image = document.querySelector('.sv-page[data-page="1"] .sv-page-image').src;
    const resources = performance.getEntriesByType('resource');
    return {
      inAt: resources.find((entry) => entry.name === image).responseEnd,
      requests: resources.filter((entry) => /\/mobile\/javascript\//.test(entry.name))
        .map((entry) => ({ name: entry.name.replace(/^.*\/javascript\//, ''), start: entry.startTime })),
    };
  });
}

// The arrangements the viewer offers (a book of each, written with the
// writer's own template or a shipped one), in a desktop window and on a phone.
const BOOKS = { classic: null, minimal: 'Airy#Paper', sidebar: 'Shelf#Walnut' };
const LOOKS = [
  { name: 'the classic arrangement in a desktop window', book: 'classic', options: {} },
  { name: 'the classic arrangement on a phone', book: 'classic', options: { viewport: { width: 390, height: 844 }, hasTouch: true } },
  { name: 'the minimal arrangement', book: 'minimal', options: {} },
  { name: 'the side-panel arrangement', book: 'sidebar', options: {}, panel: true },
];

describe('the first page before the rest of the viewer', () => {
  const folder = path.join(h.OUT, 'first-page');
  let browser;
  let index;
  let server;

  before(async () => {
    for (const [name, template] of Object.entries(BOOKS)) writePdfBook(path.join(folder, name), { template });
    index = path.join(folder, 'classic', 'mobile', 'index.html');
    browser = await h.launch();
    server = await h.serve(folder, '/books/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  // The places of the toolbar and of the side panel's thumbnails are kept
  // from the start: nothing moves when they come.
  for (const look of LOOKS) {
    it(`in ${look.name} shows page 1 sharp while the rest is held back, and asks for the rest only once its image was in`, async () => {
      const page = await h.newPage(browser, look.options);
      const hold = await holdLaterScripts(page);
      // The page's load event waits for the scripts held back.
      await page.goto(`${server.base}${look.book}/mobile/index.html`, { waitUntil: 'domcontentloaded' });
      await shownSharp(page, 1);
      await h.waitUntil(() => hold.held.length > 0, 'the rest of the viewer to be asked for');
      // Nothing of the rest has come, and page 1 is on screen all the same.
      assert.equal(await page.locator('.sv-toolbar button').count(), 0, 'no toolbar controls yet');
      const pageOne = page.locator('.sv-page[data-page="1"] .sv-page-image');
      assert.ok(await pageOne.isVisible());
      assert.equal(await page.getAttribute('#sv-app', 'data-state'), 'started');
      const alone = await pageOne.boundingBox();
      await h.shot(page, `first-page-alone-${look.book}-${look.options.hasTouch ? 'phone' : 'desktop'}`);

      hold.release();
      await h.waitForPages(page, [1]);
      assert.ok(await page.locator('.sv-btn-next').isEnabled(), 'the toolbar came');
      assert.deepEqual(await pageOne.boundingBox(), alone, 'page 1 stays where it was');
      assert.equal(await page.locator('.sv-panel .sv-thumb').first().isVisible(), !!look.panel);
      const { inAt, requests } = await pageOneAndRequests(page);
      const later = requests.filter((request) => isLaterScript(`${server.base}${look.book}/mobile/javascript/${request.name}`));
      assert.ok(later.length > 0, 'the rest of the viewer was fetched');
      for (const request of later) {
        assert.ok(request.start > inAt, `${request.name} asked for at ${request.start} ms, page 1 in at ${inAt} ms`);
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  // Each later module at work, as the reader meets it, in a book opened over
  // HTTP or from its folder (file://, where scripts come only as script elements).
  const features = [
    {
      name: 'search finds a word and opens its page',
      async use(page) {
        const word = wordsOfPage(SEARCH_PAGE)[0];
        await page.click('.sv-btn-search');
        await page.fill('.sv-search input', word);
        await page.press('.sv-search input', 'Enter');
        const result = page.locator(`.sv-result[data-page="${SEARCH_PAGE}"]`);
        await result.waitFor();
        assert.match(await result.locator('mark').first().textContent(), new RegExp(word, 'i'));
        await result.click();
        await page.waitForSelector(`.sv-book > .sv-page[data-page="${SEARCH_PAGE}"]`);
      },
    },
    {
      name: 'the outline opens and its last entry opens its page',
      async use(page) {
        await page.click('.sv-btn-outline');
        const entry = page.locator('.sv-tree-item[data-page]').last();
        await entry.waitFor();
        assert.ok(await page.locator('.sv-tree').isVisible());
        const target = Number(await entry.getAttribute('data-page'));
        await entry.click();
        await page.waitForSelector(`.sv-book > .sv-page[data-page="${target}"]`);
      },
    },
    {
      name: 'the thumbnails show and one opens its page',
      async use(page) {
        await page.click('.sv-btn-thumbnails');
        await page.waitForFunction(() => {
          const image = document.querySelector('.sv-thumbs li[data-page="4"] img');
          return image && image.complete && image.naturalWidth > 0;
        });
        await page.click('.sv-thumbs li[data-page="4"] button');
        await h.waitForPages(page, [4, 5]);
      },
    },
    {
      name: 'zoom grows the book and fit page gives it back',
      async use(page) {
        const width = () => page.$eval('.sv-book', (node) => node.getBoundingClientRect().width);
        const fitted = await width();
        await page.click('.sv-btn-zoom-in');
        await page.waitForSelector('.sv-zoom-bar:not([hidden])');
        assert.equal((await page.textContent('.sv-zoom-level')).trim(), '125%');
        assert.ok(await width() > fitted * 1.2);
        await page.click('.sv-fit-page');
        await page.waitForSelector('.sv-zoom', { state: 'detached' });
        assert.equal(Math.round(await width()), Math.round(fitted));
      },
    },
    {
      name: 'the share menu offers to copy the link',
      async use(page) {
        await page.click('.sv-btn-share');
        const copy = page.locator('.sv-share [role="menuitem"][data-keep-open]');
        await copy.waitFor();
        assert.ok(await copy.isVisible());
      },
    },
    {
      name: 'the arrow key and the page field turn the book',
      async use(page) {
        await page.keyboard.press('ArrowRight');
        await h.waitForPages(page, [2, 3]);
        assert.equal(await page.inputValue('.sv-page-field'), '2-3');
        await page.fill('.sv-page-field', '10');
        await page.press('.sv-page-field', 'Enter');
        await h.waitForPages(page, [10, 11]);
      },
    },
  ];

  for (const where of ['HTTP', 'file://']) {
    for (const feature of features) {
      it(`over ${where}: ${feature.name}`, async () => {
        const page = await h.newPage(browser);
        await page.goto(where === 'HTTP' ? server.base + 'classic/mobile/index.html' : h.fileUrl(index));
        await h.waitForPages(page, [1]);
        await feature.use(page);
        assert.deepEqual(page.errors, []);
        await page.context().close();
      });
    }
  }
});

describe('a book whose first page is locked', () => {
  let browser;
  let index;
  let server;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'first-page-locked-book'), { password: PASSWORD, openPages: 0 });
    browser = await h.launch();
    server = await h.serve(path.dirname(path.dirname(index)), '/books/locked/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  it('asks for the password before the rest of the viewer comes, then opens page 1 and searches it', async () => {
    const page = await h.newPage(browser);
    const hold = await holdLaterScripts(page);
    await page.goto(server.base + 'mobile/index.html', { waitUntil: 'domcontentloaded' });
    const dialog = page.locator('.sv-dialog');
    await dialog.waitFor();
    assert.ok(await page.locator('.sv-dialog input[type=password]').isVisible());
    await h.waitUntil(() => hold.held.length > 0, 'the rest of the viewer to be asked for');
    assert.equal(await page.locator('.sv-toolbar button').count(), 0, 'the prompt needs none of it');

    hold.release();
    await page.waitForSelector('#sv-app[data-state="ready"]');
    await page.fill('.sv-dialog input[type=password]', PASSWORD);
    await page.click('.sv-dialog .sv-ok');
    await dialog.waitFor({ state: 'detached' });
    await h.waitForPages(page, [1]);
    assert.match(await page.$eval('.sv-page[data-page="1"] img.sv-page-image', (image) => image.src), /^blob:/);

    const word = wordsOfPage(1)[0];
    await page.click('.sv-btn-search');
    await page.fill('.sv-search input', word);
    await page.press('.sv-search input', 'Enter');
    await page.locator('.sv-result[data-page="1"]').waitFor();
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
