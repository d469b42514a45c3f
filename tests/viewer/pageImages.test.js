'use strict';
// Pages of different shapes in one book, and the images the viewer picks for
// them, on a book written from a PDF of letter, A4 and landscape pages at the
// import's best quality: its page images are larger than a screen needs, and
// each has a screen copy beside it.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');
const { pdfOfPages } = require('./support/smallPdf');

// Width and height in points: letter, A4, landscape letter, letter, landscape
// A4, letter, A4. Letter, the shape most pages share, is the book's.
const SHAPES = [[612, 792], [595, 842], [792, 612], [612, 792], [842, 595], [612, 792], [595, 842]];
const ratioOf = (n) => SHAPES[n - 1][0] / SHAPES[n - 1][1];

// Each page framed to its edges, with its number in the middle.
function writeMixedPdf(file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, pdfOfPages(SHAPES.map(([width, height], i) => ({
    width,
    height,
    content: `0.2 0.3 0.8 RG 6 w 12 12 ${width - 24} ${height - 24} re S BT /F1 48 Tf 60 ${height / 2} Td (Page ${i + 1}) Tj ET`,
  }))));
  return file;
}

// [page, width / height] of every page on the stage, as drawn, and of its image.
function shownShapes(page) {
  return page.$$eval('.sv-book > .sv-page', (nodes) => nodes.map((node) => {
    const box = node.getBoundingClientRect();
    const image = node.querySelector('.sv-page-image');
    return { page: Number(node.getAttribute('data-page')), drawn: box.width / box.height, image: image.naturalWidth / image.naturalHeight, height: box.height };
  }));
}

function assertOwnShape(n, ratio, what) {
  assert.ok(Math.abs(ratio / ratioOf(n) - 1) < 0.015, `${what} of page ${n}: ${ratio.toFixed(3)}, its own ${ratioOf(n).toFixed(3)}`);
}

// The address of a shown page's image, from the book's folder.
function imageOf(page, n) {
  return page.$eval(`.sv-book > .sv-page[data-page="${n}"] .sv-page-image`, (image) => image.src.replace(/^.*\/files\//, 'files/'));
}

// The book's files fetched so far.
function fetched(page) {
  return page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name.replace(/^.*\/files\//, 'files/')));
}

describe('page shapes and page images', () => {
  let browser;
  let server;
  let index;

  before(async () => {
    const out = path.join(h.OUT, 'page-images-book');
    index = writePdfBook(out, { pdf: writeMixedPdf(path.join(h.OUT, 'mixed-pages.pdf')), qualityLevel: 0 });
    browser = await h.launch();
    server = await h.serve(out, '/books/mixed/');
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  // Spreads from the cover on in two-page views, every page in one-page views.
  const displays = [
    { name: 'a desktop window', viewport: { width: 1280, height: 800 }, views: [[1], [2, 3], [4, 5], [6, 7]] },
    { name: 'a phone', viewport: { width: 390, height: 844 }, hasTouch: true, views: SHAPES.map((_, i) => [i + 1]) },
  ];
  for (const display of displays) {
    for (const start of [1, 3]) {
      it(`shows every page in its own shape in ${display.name}, opened at page ${start}`, async () => {
        const page = await h.newPage(browser, { viewport: display.viewport, hasTouch: display.hasTouch });
        await page.goto(h.fileUrl(index) + '#page=' + start);
        const first = display.views.findIndex((view) => view.includes(start));
        const heights = {};
        for (const view of display.views.slice(first)) {
          await h.waitForPages(page, view);
          for (const shown of await shownShapes(page)) {
            assertOwnShape(shown.page, shown.drawn, 'drawn shape');
            assertOwnShape(shown.page, shown.image, 'image');
            heights[shown.page] = shown.height;
          }
          if (view !== display.views[display.views.length - 1]) await page.keyboard.press('ArrowRight');
        }
        await h.shot(page, `page-shapes-${display.viewport.width}-from-${start}`);
        // The book keeps one shape whichever page comes first: letter pages
        // fill their places, an A4 page is as tall, a landscape one lower.
        assert.ok(Math.abs(heights[7] / heights[6] - 1) < 0.01, `A4 ${heights[7]} and letter ${heights[6]} as tall`);
        assert.ok(heights[5] < heights[4] * 0.8, `landscape ${heights[5]} lower than letter ${heights[4]}`);

        if (!display.hasTouch) {
          await page.click('.sv-btn-thumbnails');
          await page.waitForFunction((count) => {
            const images = Array.from(document.querySelectorAll('.sv-thumb img'));
            return images.length === count && images.every((image) => image.complete && image.naturalWidth > 0);
          }, SHAPES.length);
          const thumbnails = await page.$$eval('.sv-thumbs li', (items) => items.map((item) => {
            const box = item.querySelector('img').getBoundingClientRect();
            return [Number(item.getAttribute('data-page')), box.width / box.height];
          }));
          assert.equal(thumbnails.length, SHAPES.length);
          for (const [n, ratio] of thumbnails) assertOwnShape(n, ratio, 'thumbnail');
          await h.shot(page, `page-shapes-thumbnails-from-${start}`);
        }
        assert.deepEqual(page.errors, []);
        await page.context().close();
      });
    }
  }

  it('shows the screen copies, fetches the next spread ahead, and the page images only when zoomed past the copies', async () => {
    const page = await h.newPage(browser);
    await page.goto(server.base + 'mobile/index.html');
    await h.waitForPages(page, [1]);
    assert.equal(await imageOf(page, 1), 'files/mobile/screen/1.jpg');
    assert.equal(await page.$eval('.sv-page-image', (image) => image.naturalHeight), 1188);
    // The next spread is fetched before the reader turns to it.
    await h.waitUntil(async () => (await fetched(page)).includes('files/mobile/screen/3.jpg'), 'the next spread to be fetched');
    assert.ok((await fetched(page)).includes('files/mobile/screen/2.jpg'));
    await page.keyboard.press('ArrowRight');
    await h.waitForPages(page, [2, 3]);
    assert.deepEqual([await imageOf(page, 2), await imageOf(page, 3)], ['files/mobile/screen/2.jpg', 'files/mobile/screen/3.jpg']);

    // One step in, the screen copies still hold enough; six steps in, they
    // would show enlarged, and the page images take their place.
    await page.click('.sv-btn-zoom-in');
    await page.waitForSelector('.sv-zoom .sv-page-image');
    assert.ok(!(await fetched(page)).some((name) => /^files\/mobile\/\d+\.jpg$/.test(name)), 'no page image yet');
    for (let step = 2; step <= 6; step++) await page.click('.sv-btn-zoom-in');
    await page.waitForFunction(() => Array.from(document.querySelectorAll('.sv-zoom .sv-page[data-page]')).every((node) => {
      const image = node.querySelector('.sv-page-image');
      const [width, height] = svPageImages.sizes[Number(node.getAttribute('data-page')) - 1];
      return /\/files\/mobile\/\d+\.jpg$/.test(image.src) && image.complete && image.naturalWidth === width && image.naturalHeight === height;
    }));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('gives a phone at scale 3 the dense copies and sharp thumbnails, and the page images only when zoomed', async () => {
    const page = await h.newPage(browser, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true });
    await page.goto(server.base + 'mobile/index.html');
    await h.waitForPages(page, [1]);
    assert.equal(await imageOf(page, 1), 'files/mobile/dense/1.jpg');
    // Five eighths of the page, listed as such; sharp: the page's device
    // pixels are no more than a ninth more than the copy's.
    const shown = await page.$eval('.sv-page[data-page="1"] .sv-page-image', (image) => ({
      natural: image.naturalWidth, listed: Math.ceil(svPageImages.sizes[0][0] * svPageImages.sizes[0][3] / 8), devicePixels: image.getBoundingClientRect().width * devicePixelRatio,
    }));
    assert.equal(shown.natural, shown.listed);
    assert.ok(shown.devicePixels <= shown.natural / 0.9, `${shown.devicePixels} device pixels from ${shown.natural}`);
    await page.keyboard.press('ArrowRight');
    await h.waitForPages(page, [2]);
    assert.equal(await imageOf(page, 2), 'files/mobile/dense/2.jpg');
    // Chosen before the viewer started, so page 1 came once, and as no other image.
    const before = await fetched(page);
    assert.equal(before.filter((name) => /^files\/mobile\/(?:\w+\/)?1\.jpg$/.test(name)).length, 1, before.join(' '));
    assert.ok(!before.some((name) => /^files\/mobile\/\d+\.jpg$/.test(name)), 'no page image before a zoom');

    // Zoomed in, the page image takes the dense copy's place.
    await page.evaluate(() => { for (let step = 0; step < 4; step++) SV.zoom.zoomIn(); });
    await page.waitForFunction(() => {
      const node = document.querySelector('.sv-zoom .sv-page[data-page="2"]');
      const image = node && node.querySelector('.sv-page-image');
      return image && /\/files\/mobile\/2\.jpg$/.test(image.src) && image.complete && image.naturalWidth === svPageImages.sizes[1][0];
    });

    // Thumbnails drawn some 100 CSS pixels wide come as the small copies,
    // with the device pixels they are drawn at.
    await page.evaluate(() => { SV.zoom.reset(); SV.panel.open('thumbnails'); });
    await page.waitForFunction(() => {
      const image = document.querySelector('.sv-thumbs li[data-page="1"] img');
      return image && image.complete && image.naturalWidth > 0;
    });
    const thumbnail = await page.$eval('.sv-thumbs li[data-page="1"] img', (image) => ({
      src: image.src.replace(/^.*\/files\//, 'files/'), natural: image.naturalWidth, devicePixels: image.getBoundingClientRect().width * devicePixelRatio,
    }));
    assert.equal(thumbnail.src, 'files/mobile/small/1.jpg');
    assert.ok(thumbnail.devicePixels <= thumbnail.natural / 0.9, `${thumbnail.devicePixels} device pixels from ${thumbnail.natural}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('keeps the book\'s own thumbnails where they show sharp', async () => {
    const page = await h.newPage(browser);
    await page.goto(server.base + 'mobile/index.html');
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-thumbnails');
    await page.waitForFunction(() => {
      const image = document.querySelector('.sv-thumbs li[data-page="1"] img');
      return image && image.complete && image.naturalWidth > 0;
    });
    assert.equal(await page.$eval('.sv-thumbs li[data-page="1"] img', (image) => image.src.replace(/^.*\/files\//, 'files/')),
      'files/thumb/1.jpg');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
