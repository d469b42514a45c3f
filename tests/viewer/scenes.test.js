'use strict';
// Books written with each shipped scene: the viewer shows the scene's
// pictures behind the book (the background picture filling the area, corner
// pictures in their corners) and in front of it, never taking the pointer.
// A book written without a scene shows none.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');

const SCENES = ['Meadow', 'Night Sky', 'Seaside'];

describe('scenes around the book', () => {
  let browser;
  const books = {};

  before(async () => {
    for (const name of SCENES) books[name] = writePdfBook(path.join(h.OUT, 'scenes', name.replace(/ /g, '-')), { html5: true, scene: name });
    books.none = writePdfBook(path.join(h.OUT, 'scenes', 'none'), { html5: true });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  async function open(book) {
    const page = await h.newPage(browser, { viewport: { width: 1280, height: 800 } });
    await page.goto(h.fileUrl(book));
    await h.waitForPages(page, [1]);
    return page;
  }

  for (const name of SCENES) {
    it(`shows ${name} behind and in front of the book`, async () => {
      const page = await open(books[name]);
      await page.waitForFunction(() => Array.from(document.querySelectorAll('.sv-scene-item')).every((img) => img.complete && img.naturalWidth > 0));
      const seen = await page.evaluate(() => {
        const box = (node) => { const r = node.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height, r: r.right, b: r.bottom }; };
        const area = document.querySelector('.sv-main');
        const book = document.querySelector('.sv-book');
        const centre = box(book);
        const hit = document.elementFromPoint(centre.x + centre.w / 4, centre.y + centre.h / 2);
        return {
          scene: area.getAttribute('data-scene'),
          area: box(area),
          items: Array.from(document.querySelectorAll('.sv-scene-item'), (img) => ({
            layer: img.parentElement.classList.contains('sv-scene-foreground') ? 'foreground' : 'background',
            place: Array.from(img.classList).find((c) => c.startsWith('sv-scene-') && c !== 'sv-scene-item').slice(9),
            file: img.getAttribute('src').split('/').pop(),
            box: box(img),
            pointer: getComputedStyle(img.parentElement).pointerEvents,
          })),
          // The book stays the thing under the pointer, in front of the background.
          bookHit: Boolean(hit && hit.closest('.sv-book')),
          backgroundFirst: area.firstElementChild.classList.contains('sv-scene-background'),
        };
      });
      assert.equal(seen.scene, name);
      assert.ok(seen.bookHit, 'the book takes the pointer');
      assert.ok(seen.backgroundFirst, 'the background layer lies behind the stage');
      assert.ok(seen.items.some((item) => item.layer === 'background' && item.place === 'scaleToFit'));
      assert.ok(seen.items.some((item) => item.layer === 'foreground'));
      for (const item of seen.items) {
        assert.equal(item.pointer, 'none', item.file);
        const near = (a, b) => Math.abs(a - b) <= 1;
        if (item.place === 'scaleToFit') {
          assert.ok(near(item.box.w, seen.area.w) && near(item.box.h, seen.area.h), `${item.file} fills the area`);
          continue;
        }
        assert.ok(item.box.w > 20 && item.box.h > 20, `${item.file} is shown`);
        assert.ok(item.place.includes('Left') ? near(item.box.x, seen.area.x) : near(item.box.r, seen.area.x + seen.area.w), `${item.file} side`);
        assert.ok(item.place.startsWith('top') ? near(item.box.y, seen.area.y) : near(item.box.b, seen.area.y + seen.area.h), `${item.file} edge`);
      }
      await h.shot(page, 'scene-' + name.replace(/ /g, '-'));
      await page.close();
    });
  }

  it('leaves the scene out on phone-sized screens', async () => {
    const page = await h.newPage(browser, { viewport: { width: 390, height: 760 } });
    await page.goto(h.fileUrl(books.Meadow));
    await h.waitForPages(page, [1]);
    assert.equal(await page.getAttribute('.sv-main', 'data-scene'), 'Meadow');
    assert.equal(await page.locator('.sv-scene-item').first().isVisible(), false);
    await page.close();
  });

  it('shows nothing around a book written without a scene', async () => {
    const page = await open(books.none);
    assert.equal(await page.locator('.sv-scene').count(), 0);
    assert.equal(await page.getAttribute('.sv-main', 'data-scene'), null);
    await page.close();
  });

  it('refuses a scene that is not installed', () => {
    assert.throws(() => writePdfBook(path.join(h.OUT, 'scenes', 'unknown'), { html5: true, scene: 'No Such Scene' }), /no installed scene/);
    assert.throws(() => writePdfBook(path.join(h.OUT, 'scenes', 'none-name'), { html5: true, scene: 'None' }), /no installed scene/);
  });
});
