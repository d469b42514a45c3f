'use strict';
// Loading, the browser's history, memory over a long read, and the start page
// without JavaScript, on books written from the sample manuals.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./support/harness');
const { openBarePage } = require('./support/barePage');
const { writePdfBook, wordsOfPage } = require('./support/pdfBook');

// The larger manual: 397 text pages with many links and a large page text.
const LARGE_PDF = '/usr/share/doc/valgrind/valgrind_manual.pdf.gz';
const SEARCH_PAGE = 9;

function largePdf() {
  const file = path.join(h.OUT, 'valgrind_manual.pdf');
  if (!fs.existsSync(file)) fs.writeFileSync(file, zlib.gunzipSync(fs.readFileSync(LARGE_PDF)));
  return file;
}

// Waits until page `wanted` is one of the pages on the stage.
async function waitForShown(page, wanted) {
  await page.waitForFunction((n) => Array.from(document.querySelectorAll('.sv-book > .sv-page'))
    .some((node) => Number(node.getAttribute('data-page')) === n), wanted);
}

const historyLength = (page) => page.evaluate(() => history.length);

// Private memory in KiB of the busiest Chromium renderer under process `root`:
// its own, and the discardable shared memory where Chromium keeps decoded
// images (given back under memory pressure).
function rendererMemory(root) {
  const processes = fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name));
  const parentOf = {};
  for (const pid of processes) {
    try {
      parentOf[pid] = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1];
    } catch (error) { /* gone meanwhile */ }
  }
  const ours = new Set([String(root)]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const pid of processes) {
      if (!ours.has(pid) && ours.has(parentOf[pid])) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  const result = [];
  for (const pid of ours) {
    let lines;
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      lines = fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n');
    } catch (error) {
      continue;
    }
    const memory = { own: 0, decodedImages: 0 };
    let shared = false;
    for (const line of lines) {
      const mapping = /^[0-9a-f]+-[0-9a-f]+ /.test(line);
      if (mapping) shared = line.includes('shared-memory-region');
      const size = /^Private_(?:Clean|Dirty):\s+(\d+)/.exec(line);
      if (size) memory[shared ? 'decodedImages' : 'own'] += Number(size[1]);
    }
    result.push(memory);
  }
  return result.sort((a, b) => b.own + b.decodedImages - a.own - a.decodedImages)[0];
}

describe('loading and history', () => {
  let browser;
  let server;
  let smallIndex;
  let largeIndex;

  before(async () => {
    smallIndex = writePdfBook(path.join(h.OUT, 'loading-book'));
    largeIndex = writePdfBook(path.join(h.OUT, 'loading-large-book'), { pdf: largePdf() });
    browser = await h.launch();
    server = await h.serve(path.dirname(path.dirname(largeIndex)), '/books/large/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  it('turning page by page keeps one history entry and follows it in the address', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(smallIndex));
    await h.waitForPages(page, [1]);
    const entries = await historyLength(page);
    for (const spread of [[2, 3], [4, 5], [6, 7]]) {
      await page.click('.sv-btn-next');
      await h.waitForPages(page, spread);
    }
    await page.click('.sv-btn-prev');
    await h.waitForPages(page, [4, 5]);
    assert.equal(await historyLength(page), entries);
    assert.match(page.url(), /#page=4$/);
    await page.context().close();
  });

  // Each jump starts from a spread reached by a turn, so Back must return there.
  const jumps = [
    {
      name: 'a contents entry',
      from: 6,
      async jump(page) {
        await page.click('.sv-btn-outline');
        const entry = page.locator('.sv-tree-item[data-page]').last();
        const target = Number(await entry.getAttribute('data-page'));
        await entry.click();
        return target;
      },
    },
    {
      name: 'a page link',
      from: 3,
      async jump(page) {
        const links = page.locator('.sv-page[data-page="3"] button.sv-link');
        await links.first().waitFor();
        const targets = await links.evaluateAll((nodes) => nodes.map((node) => Number(node.title.replace(/\D+/g, ''))));
        const target = Math.max(...targets);
        await links.nth(targets.indexOf(target)).click();
        return target;
      },
    },
    {
      name: 'a search result',
      from: 6,
      async jump(page) {
        await page.click('.sv-btn-search');
        await page.fill('.sv-search input', wordsOfPage(SEARCH_PAGE)[0]);
        await page.press('.sv-search input', 'Enter');
        await page.click(`.sv-result[data-page="${SEARCH_PAGE}"]`);
        return SEARCH_PAGE;
      },
    },
    {
      name: 'a thumbnail',
      from: 6,
      async jump(page) {
        await page.click('.sv-btn-thumbnails');
        await page.click('.sv-thumbs li[data-page="21"] button');
        return 21;
      },
    },
    {
      name: 'the page field',
      from: 6,
      async jump(page) {
        await page.fill('.sv-page-field', '15');
        await page.press('.sv-page-field', 'Enter');
        return 15;
      },
    },
  ];

  for (const jump of jumps) {
    it(`Back after ${jump.name} returns to the page before it, Forward to the jump's page`, async () => {
      const page = await h.newPage(browser);
      // Reached by a turn, so the spread's entry is the one the viewer keeps up to date.
      await page.goto(h.fileUrl(smallIndex) + '#page=' + (jump.from - 2));
      await waitForShown(page, jump.from - 2);
      await page.click('.sv-btn-next');
      await waitForShown(page, jump.from);
      const before = await h.shownPages(page);
      const entries = await historyLength(page);

      const target = await jump.jump(page);
      await waitForShown(page, target);
      assert.ok(!before.includes(target), `the jump to ${target} leaves ${before}`);
      assert.equal(await historyLength(page), entries + 1, 'the jump adds one entry');
      assert.match(page.url(), new RegExp(`#page=${target}$`));

      await page.goBack();
      await h.waitForPages(page, before);
      assert.match(page.url(), new RegExp(`#page=${before[0]}$`));
      await page.goForward();
      await waitForShown(page, target);
      // A turn after the jump still adds no entry.
      const spread = await h.shownPages(page);
      const atEnd = spread.includes(await page.evaluate(() => bookConfig.totalPageCount));
      // The arrow keys turn pages from the book, not inside a panel's list.
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      await page.keyboard.press(atEnd ? 'ArrowLeft' : 'ArrowRight');
      await page.waitForFunction((n) => !Array.from(document.querySelectorAll('.sv-book > .sv-page'))
        .some((node) => Number(node.getAttribute('data-page')) === n), target);
      assert.equal(await historyLength(page), entries + 1);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  // Opens the large book over an emulated weak mobile link: 1.6 Mbit/s, 150 ms.
  // Returns when page 1's thumbnail and image were painted (ms from the start),
  // and every request with its start, end and size.
  async function openOverSlowLink(screenshots) {
    const page = await h.newPage(browser);
    const cdp = await page.context().newCDPSession(page);
    const underWay = new Set();
    cdp.on('Network.requestWillBeSent', ({ requestId }) => underWay.add(requestId));
    cdp.on('Network.loadingFinished', ({ requestId }) => underWay.delete(requestId));
    cdp.on('Network.loadingFailed', ({ requestId }) => underWay.delete(requestId));
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    await page.goto(server.base + 'mobile/index.html', { waitUntil: 'commit' });
    const painted = (name) => page.evaluate((identifier) => new Promise((resolve) => {
      new PerformanceObserver((list, observer) => {
        const entry = list.getEntries().find((candidate) => candidate.identifier === identifier);
        if (!entry) return;
        observer.disconnect();
        resolve(entry.renderTime || entry.loadTime);
      }).observe({ type: 'element', buffered: true });
    }), name);
    const placeholderAt = await painted('sv-placeholder');
    if (screenshots) await h.shot(page, 'loading-1-placeholder');
    const pageAt = await painted('sv-page');
    if (screenshots) await h.shot(page, 'loading-2-page');
    // Pages 2 and 3 follow page 1; once one of them is in and nothing is under
    // way, every request made so far has its timing.
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((entry) => /\/files\/mobile\/(?:screen\/)?[23]\.jpg$/.test(entry.name)));
    await h.waitUntil(() => underWay.size === 0, 'the requests under way to end');
    const resources = await page.evaluate(() => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource'))
      .map((entry) => ({ name: entry.name.replace(/^.*\/books\/large\//, ''), start: entry.startTime,
        firstByte: entry.responseStart, end: entry.responseEnd, bytes: entry.transferSize })));
    assert.deepEqual(page.errors, []);
    await page.context().close();
    // A response under way when the placeholder was painted counts with the
    // part that had arrived; the link delivers at an even rate.
    const early = resources.filter((entry) => entry.start < placeholderAt);
    const arrived = (entry) => (entry.end <= placeholderAt ? entry.bytes
      : entry.bytes * Math.max(0, (placeholderAt - entry.firstByte) / (entry.end - entry.firstByte)));
    return { placeholderAt, pageAt, resources, early, earlyBytes: Math.round(early.reduce((sum, entry) => sum + arrived(entry), 0)) };
  }

  // What is fetched, and in which order, is checked on every run. How soon
  // it is painted depends on how busy the machine is: those goals are checked
  // by the benchmark (bench/viewer/first-page sets SV_VIEWER_TIMING), on the
  // best of a few loads, and only reported here.
  it('paints page 1 from its thumbnail, then the page, over a slow link before anything else loads', async (t) => {
    const timed = Boolean(process.env.SV_VIEWER_TIMING);
    let best = null;
    for (let attempt = 1; attempt <= (timed ? 3 : 1); attempt++) {
      const load = await openOverSlowLink(attempt === 1);
      t.diagnostic(`placeholder ${Math.round(load.placeholderAt)} ms after ${load.earlyBytes} bytes, page ${Math.round(load.pageAt)} ms`);
      const { resources } = load;
      assert.ok(!resources.some((entry) => /search_config\.js$/.test(entry.name)), 'the page texts wait for search');
      // Each page as its screen copy: a desktop window needs no more.
      const pageOne = resources.find((entry) => entry.name === 'files/mobile/screen/1.jpg');
      const neighbours = resources.filter((entry) => /^files\/mobile\/(?:screen\/)?[23]\.jpg$/.test(entry.name));
      assert.ok(pageOne, 'page 1 was fetched');
      assert.ok(!resources.some((entry) => /^files\/mobile\/\d+\.jpg$/.test(entry.name)), 'no page image itself');
      assert.ok(neighbours.length > 0 && neighbours.every((entry) => entry.start >= pageOne.end), 'pages 2 and 3 wait for page 1');
      // Page 1's image has the link to itself: the viewer's scripts (but the
      // book's settings and the small one that waits for it) come after it.
      const scripts = resources.filter((entry) => /^mobile\/javascript\/(?!(?:config|bus)\.js$)/.test(entry.name));
      assert.ok(scripts.length > 0 && scripts.every((entry) => entry.start >= pageOne.end),
        `scripts before page 1's image: ${scripts.filter((entry) => entry.start < pageOne.end).map((entry) => entry.name)}`);
      assert.ok(load.pageAt >= load.placeholderAt, 'the thumbnail comes first');
      const inTime = load.placeholderAt <= 1500 && load.earlyBytes <= 200 * 1024 && load.pageAt <= 3000;
      if (inTime || !best || load.pageAt < best.pageAt) best = load;
      if (inTime) break;
    }
    if (!timed) return;
    assert.ok(best.placeholderAt <= 1500, `placeholder painted at ${Math.round(best.placeholderAt)} ms`);
    assert.ok(best.earlyBytes <= 200 * 1024, `${best.earlyBytes} bytes fetched first: ${best.early.map((entry) => entry.name)}`);
    assert.ok(best.pageAt <= 3000, `page 1 painted at ${Math.round(best.pageAt)} ms`);
  });

  // Measured in a page whose network nothing follows: Playwright's pages keep a
  // copy of every page image fetched (see support/barePage.js).
  it('keeps memory bounded over a long quick read', async (t) => {
    const page = await openBarePage(h.fileUrl(largeIndex));
    try {
      await page.send('Performance.enable');
      await h.waitForPages(page, [1]);
      // What the page holds once it has let go of all it can.
      const measure = async () => {
        await page.send('HeapProfiler.collectGarbage');
        await page.send('HeapProfiler.collectGarbage');
        await page.send('Memory.simulatePressureNotification', { level: 'critical' });
        await page.waitForTimeout(500);
        const { metrics } = await page.send('Performance.getMetrics');
        const value = (name) => metrics.find((metric) => metric.name === name).value;
        const renderer = rendererMemory(page.pid);
        return { heap: value('JSHeapUsedSize'), nodes: value('Nodes'), listeners: value('JSEventListeners'),
          renderer: renderer.own + renderer.decodedImages };
      };
      let turned = 0;
      const turnTo = async (count) => {
        for (; turned < count; turned++) {
          await page.keyboard.press('ArrowRight');
          await page.waitForTimeout(25);
        }
        await h.waitForPages(page, [2 * count, 2 * count + 1]);
      };
      await turnTo(10);
      const early = await measure();
      await turnTo(150);
      const late = await measure();
      t.diagnostic(`after 10 turns ${JSON.stringify(early)}, after 150 ${JSON.stringify(late)} (renderer in KiB)`);
      assert.deepEqual(await h.shownPages(page), [300, 301], 'the quick read reached the spread of its last turn');
      // The renderer's own memory holds the allocator's caches, which swing
      // by a third from run to run; a page leak doubles it well before 150.
      const bounds = { heap: 1.5, nodes: 1.5, listeners: 1.5, renderer: 2 };
      for (const [key, ratio] of Object.entries(bounds)) {
        assert.ok(late[key] <= early[key] * ratio, `${key}: ${early[key]} after 10 turns, ${late[key]} after 150`);
      }
      // Only the pages of the spread are on the stage, each with its image.
      const images = await page.$$eval('img[src*="files/mobile/"]', (nodes) => nodes.length);
      assert.ok(images <= 4, `${images} page images in the document`);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  it('lets deciphered pages of a protected book go once the reader is far from them', async () => {
    const password = 'far pages';
    const index = writePdfBook(path.join(h.OUT, 'loading-protected-book'), { password, openPages: 2 });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index) + '#page=3');
    await page.fill('.sv-dialog input[type=password]', password);
    await page.click('.sv-dialog .sv-ok');
    await h.waitForPages(page, [2, 3]);
    const left = await page.$eval('.sv-page[data-page="3"] img', (image) => image.src);
    await page.evaluate(() => { location.hash = 'page=27'; });
    await h.waitForPages(page, [26, 27]);
    const shown = await page.$eval('.sv-page[data-page="27"] img', (image) => image.src);
    const loads = (src) => page.evaluate((address) => new Promise((done) => {
      const image = new Image();
      image.onload = () => done(true);
      image.onerror = () => done(false);
      image.src = address;
    }), src);
    assert.match(left, /^blob:/);
    assert.equal(await loads(left), false, 'the address of page 3 was let go');
    assert.equal(await loads(shown), true, 'the shown page keeps its address');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // A page image that does not come says so where the page would be, and
  // the next visit to the page tries again. The image is the page's screen
  // copy, which the viewer shows in a desktop window.
  const failures = [
    { name: 'an open page', folder: 'loading-failing-book', file: 'files/mobile/screen/7.jpg', password: null },
    { name: 'a protected page', folder: 'loading-failing-protected-book', file: 'files/mobile/screen/7.js', password: 'failing pages' },
  ];
  for (const failure of failures) {
    it(`says so in place when the image of ${failure.name} fails, and shows it on the next visit`, async () => {
      const root = path.join(h.OUT, failure.folder);
      let index;
      if (failure.password) {
        index = writePdfBook(root, { password: failure.password, openPages: 2 });
      } else {
        fs.rmSync(root, { recursive: true, force: true });
        fs.cpSync(path.dirname(path.dirname(smallIndex)), root, { recursive: true });
        index = path.join(root, 'mobile', 'index.html');
      }
      const image = path.join(root, failure.file);
      fs.renameSync(image, image + '.away');
      const page = await h.newPage(browser);
      await page.goto(h.fileUrl(index) + '#page=7');
      if (failure.password) {
        await page.fill('.sv-dialog input[type=password]', failure.password);
        await page.click('.sv-dialog .sv-ok');
      }
      const message = page.locator('.sv-book > .sv-page[data-page="7"] .sv-page-failed');
      await message.waitFor();
      assert.ok(await message.isVisible());
      assert.equal(await message.textContent(), 'This page could not be loaded. It will be tried again when you come back to it.');
      await page.waitForFunction(() => {
        const other = document.querySelector('.sv-book > .sv-page[data-page="6"] .sv-page-image');
        return other && other.complete && other.naturalWidth > 0;
      });
      await h.shot(page, `loading-failed-${failure.folder}`);

      fs.renameSync(image + '.away', image);
      await page.click('.sv-btn-next');
      await h.waitForPages(page, [8, 9]);
      await page.click('.sv-btn-prev');
      await h.waitForPages(page, [6, 7]);
      assert.equal(await page.locator('.sv-page-failed').count(), 0);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  it('without JavaScript the start pages link the plain pages of the book', async () => {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    const root = path.dirname(path.dirname(smallIndex));
    for (const start of [path.join(root, 'index.html'), smallIndex]) {
      await page.goto(h.fileUrl(start));
      const link = page.getByRole('link', { name: 'Read the book as plain web pages' });
      assert.ok(await link.isVisible(), `${start} shows the link`);
      await h.shot(page, `loading-noscript-${path.basename(path.dirname(start))}`);
      await link.click();
      await page.waitForLoadState();
      assert.equal(page.url(), h.fileUrl(path.join(root, 'files', 'basic-html', 'index.html')));
      assert.match(await page.title(), /Contents/);
      assert.ok(await page.locator('a[href]').count() > 10, 'the contents page links the pages');
    }
    await context.close();
  });
});
