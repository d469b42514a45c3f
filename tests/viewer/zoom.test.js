'use strict';
// Zooming a book written from the manual: any amount by Ctrl+wheel, pinch and
// buttons, fit width and fit page, panning, and links and search marks that
// stay on their place of the grown page.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');
const { wordBoxes, boxesOnPage, sameBox } = require('./support/wordBoxes');

const PAGE = 9;
const SPREAD = [8, 9];

function scaleOf(page) {
  return page.evaluate(() => SV.zoom.scale());
}

function rectOf(page, selector) {
  return page.$eval(selector, (node) => {
    const box = node.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height };
  });
}

function scrollOf(page) {
  return page.$eval('.sv-zoom', (node) => ({ left: node.scrollLeft, top: node.scrollTop }));
}

// Ctrl+wheel at `point`; resolves once the scale has changed.
async function ctrlWheel(page, point, deltaY) {
  const before = await scaleOf(page);
  await page.mouse.move(point.x, point.y);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, deltaY);
  await page.keyboard.up('Control');
  await page.waitForFunction((old) => SV.zoom.scale() !== old, before);
  return scaleOf(page);
}

// Where `point` falls on the book, in fractions of the book's box.
function onBook(book, point) {
  return { x: (point.x - book.left) / book.width, y: (point.y - book.top) / book.height };
}

async function open(page, url, shown) {
  await page.goto(url);
  await h.waitForPages(page, shown);
}

describe('zoom', () => {
  let browser;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'zoom-book'));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('zooms by any amount with Ctrl+wheel, around the pointer, and by the buttons and keys', async () => {
    const page = await h.newPage(browser);
    await open(page, h.fileUrl(index) + `#page=${PAGE}`, SPREAD);
    const fitted = await rectOf(page, '.sv-book');
    const point = { x: fitted.left + fitted.width * 0.7, y: fitted.top + fitted.height * 0.3 };

    const scales = [];
    for (const delta of [-20, -50, -120, -80]) {
      const before = await rectOf(page, '.sv-book');
      const under = onBook(before, point);
      const scale = await ctrlWheel(page, point, delta);
      const book = await rectOf(page, '.sv-book');
      const view = await rectOf(page, '.sv-zoom');
      assert.ok(Math.abs(book.width - fitted.width * scale) < 1, `${delta}: the book is ${scale} times as wide`);
      // Across a book larger than the view, the point under the pointer stays;
      // a book smaller than the view is centred.
      const now = onBook(book, point);
      for (const [axis, start, size] of [['x', 'left', 'width'], ['y', 'top', 'height']]) {
        if (before[size] + 32 > view[size]) {
          assert.ok(Math.abs(now[axis] - under[axis]) * book[size] < 1.5, `${delta}: the point under the pointer stays on ${axis}`);
        } else if (book[size] + 32 <= view[size]) {
          const centre = book[start] + book[size] / 2 - (view[start] + view[size] / 2);
          assert.ok(Math.abs(centre) < 1, `${delta}: the book is centred on ${axis}`);
        }
      }
      scales.push(scale);
    }
    assert.ok(scales[0] > 1 && scales[0] < 1.1, `a small turn of the wheel zooms a little: ${scales[0]}`);
    assert.ok(scales.every((scale, i) => !i || scale > scales[i - 1]));
    assert.ok(scales[2] / scales[1] > scales[1] / scales[0], 'a larger turn zooms more');
    await h.shot(page, 'zoom-wheel');
    while (await page.locator('.sv-zoom').count()) await ctrlWheel(page, point, 120);
    assert.deepEqual(await rectOf(page, '.sv-book'), fitted, 'zooming out past the fit gives the fitted book');

    // Buttons and keys: the toolbar's, the zoom bar's, and + and -.
    const steps = [
      { name: 'toolbar zoom in', act: () => page.click('.sv-btn-zoom-in'), scale: 1.25 },
      { name: 'bar zoom in', act: () => page.click('.sv-zoom-bar .sv-zoom-more'), scale: 1.5625 },
      { name: 'key +', act: () => page.keyboard.press('+'), scale: 1.953125 },
      { name: 'bar zoom out', act: () => page.click('.sv-zoom-bar .sv-zoom-less'), scale: 1.5625 },
      { name: 'key -', act: () => page.keyboard.press('-'), scale: 1.25 },
      { name: 'toolbar zoom out', act: () => page.click('.sv-btn-zoom-out'), scale: 1 },
    ];
    for (const step of steps) {
      await step.act();
      const scale = await scaleOf(page);
      assert.ok(Math.abs(scale - step.scale) < 1e-9, `${step.name}: ${scale}`);
      const book = await rectOf(page, '.sv-book');
      assert.ok(Math.abs(book.width - fitted.width * scale) < 1, step.name);
      if (scale > 1) assert.equal(await page.textContent('.sv-zoom-level'), `${Math.round(scale * 100)}%`);
    }
    assert.equal(await page.locator('.sv-zoom').count(), 0);
    assert.ok(await page.locator('.sv-zoom-bar').isHidden());
    assert.deepEqual(await h.shownPages(page), SPREAD);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('fits the width, and gives the fitted page back by button or Escape', async () => {
    const page = await h.newPage(browser);
    await open(page, h.fileUrl(index) + `#page=${PAGE}`, SPREAD);
    const fitted = await rectOf(page, '.sv-book');
    const stage = await rectOf(page, '.sv-stage');

    await page.click('.sv-btn-zoom-in');
    await page.click('.sv-zoom-bar .sv-fit-width');
    const wide = await rectOf(page, '.sv-book');
    const room = 16;
    assert.ok(Math.abs(wide.width - (stage.width - 2 * room)) < 1, `${wide.width} fills ${stage.width}`);
    assert.ok(Math.abs(wide.left - (stage.left + room)) < 1);
    assert.ok(wide.height > stage.height, 'the pages run below the stage, to be panned');
    await h.shot(page, 'zoom-fit-width');

    const ways = [
      { name: 'fit page button', act: () => page.click('.sv-zoom-bar .sv-fit-page') },
      { name: 'Escape', act: () => page.keyboard.press('Escape') },
    ];
    for (const way of ways) {
      if (!(await page.locator('.sv-zoom').count())) await page.click('.sv-btn-zoom-in');
      await way.act();
      await page.waitForSelector('.sv-zoom', { state: 'detached' });
      const book = await rectOf(page, '.sv-book');
      for (const key of Object.keys(fitted)) assert.ok(Math.abs(book[key] - fitted[key]) < 0.5, `${way.name}: ${key}`);
      // The keyboard's place is not lost with the bar that held it.
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-action')), 'zoom-in', way.name);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('pans by arrow keys, wheel and drag while zoomed; at the fit the arrow keys turn', async () => {
    const page = await h.newPage(browser);
    await open(page, h.fileUrl(index) + `#page=${PAGE}`, SPREAD);
    for (let i = 0; i < 3; i++) await page.click('.sv-btn-zoom-in');
    const view = await rectOf(page, '.sv-zoom');
    const middle = { x: view.left + view.width / 2, y: view.top + view.height / 2 };
    await page.mouse.move(middle.x, middle.y);

    const pans = [
      { name: 'ArrowDown', act: () => page.keyboard.press('ArrowDown'), top: 1 },
      { name: 'ArrowRight', act: () => page.keyboard.press('ArrowRight'), left: 1 },
      { name: 'ArrowUp', act: () => page.keyboard.press('ArrowUp'), top: -1 },
      { name: 'ArrowLeft', act: () => page.keyboard.press('ArrowLeft'), left: -1 },
      { name: 'wheel', act: () => page.mouse.wheel(0, 150), top: 1 },
      { name: 'wheel sideways', act: () => page.mouse.wheel(-150, 0), left: -1 },
      {
        name: 'drag',
        act: async () => {
          await page.mouse.move(middle.x, middle.y);
          await page.mouse.down();
          await page.mouse.move(middle.x - 60, middle.y - 40, { steps: 4 });
          await page.mouse.move(middle.x - 120, middle.y - 80, { steps: 4 });
          await page.mouse.up();
        },
        left: 1,
        top: 1,
      },
    ];
    for (const pan of pans) {
      const before = await scrollOf(page);
      await pan.act();
      // Each axis the pan moves has moved; then a moment for a stray move of the other.
      await page.waitForFunction(({ old, moving }) => {
        const area = document.querySelector('.sv-zoom');
        const now = { left: area.scrollLeft, top: area.scrollTop };
        return moving.every((axis) => now[axis] !== old[axis]);
      }, { old: before, moving: ['left', 'top'].filter((axis) => pan[axis]) });
      await page.waitForTimeout(50);
      const after = await scrollOf(page);
      for (const axis of ['left', 'top']) {
        const moved = Math.sign(Math.round(after[axis] - before[axis]));
        assert.equal(moved, pan[axis] || 0, `${pan.name} moves ${axis}`);
      }
      assert.deepEqual(await h.shownPages(page), SPREAD, `${pan.name} turns no page`);
    }
    await h.shot(page, 'zoom-panned');

    await page.keyboard.press('Escape');
    await page.waitForSelector('.sv-zoom', { state: 'detached' });
    await page.keyboard.press('ArrowRight');
    await h.waitForPages(page, [10, 11]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('keeps a link on its place of the zoomed page, follows it on a click and not after a drag', async () => {
    const page = await h.newPage(browser);
    await open(page, h.fileUrl(index), [1]);
    // A contents entry: a page link that leads far from its own page.
    const links = await page.evaluate(() => pageEditor.flatMap((annos, i) => (annos || [])
      .filter((anno) => anno.action && /GotoPage$/.test(anno.action.actionType))
      .map((anno) => ({ page: i + 1, target: Number(anno.action.pageIndex), location: anno.location }))));
    const spread = (n) => (n % 2 ? [n - 1, n] : [n, n + 1]);
    const link = links.find((candidate, i) => candidate.page > 1 && !spread(candidate.page).includes(candidate.target)
      && links.findIndex((other) => other.page === candidate.page) === i);
    assert.ok(link, 'the book has a page link that leads off its spread');
    const shown = spread(link.page);
    await page.evaluate((n) => { location.hash = 'page=' + n; }, link.page);
    await h.waitForPages(page, shown);

    // The page's first page link (page links are buttons, in the book's order).
    const selector = `.sv-page[data-page="${link.page}"] button.sv-link >> nth=0`;
    const box = await rectOf(page, selector);
    await ctrlWheel(page, { x: box.left + box.width / 2, y: box.top + box.height / 2 }, -300);
    const scale = await scaleOf(page);
    assert.ok(scale > 2);
    const wanted = { x: Number(link.location.x), y: Number(link.location.y), w: Number(link.location.width), h: Number(link.location.height) };
    const zoomed = await boxesOnPage(page, link.page, 'button.sv-link');
    assert.ok(sameBox(zoomed.boxes[0], wanted, zoomed), 'the link sits on its place of the page');
    const grown = await rectOf(page, selector);
    assert.ok(Math.abs(grown.width - box.width * scale) < 1, 'the link grows with the page');

    // A drag that starts on the link pans and does not follow it.
    const at = { x: grown.left + grown.width / 2, y: grown.top + grown.height / 2 };
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await page.mouse.move(at.x - 50, at.y - 30, { steps: 5 });
    await page.mouse.up();
    await page.waitForTimeout(100);
    assert.deepEqual(await h.shownPages(page), shown);

    await page.locator(selector).click();
    await page.waitForFunction((n) => Array.from(document.querySelectorAll('.sv-book > .sv-page'))
      .some((node) => Number(node.getAttribute('data-page')) === n), link.target);
    assert.ok(await page.locator('.sv-zoom').count(), 'the book stays zoomed on the new page');
    await h.shot(page, 'zoom-link');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('keeps search marks on their words at any zoom and brings the match chosen into view', async () => {
    const page = await h.newPage(browser);
    await open(page, h.fileUrl(index) + `#page=${PAGE}`, SPREAD);
    const texts = (await h.pageTexts(page)).map((text) => text.toLowerCase());
    const words = wordBoxes(index, PAGE);
    // A long word that no other page has, each time standing whole on this one.
    const same = (candidate) => words.filter((other) => other.text.toLowerCase().includes(candidate.text.toLowerCase()));
    const word = words.find((candidate) => /^[a-z]{8,}$/i.test(candidate.text)
      && texts.filter((text) => text.includes(candidate.text.toLowerCase())).length === 1
      && same(candidate).every((other) => other.text.length === candidate.text.length));
    assert.ok(word, 'the page has a word of its own');
    const places = same(word);
    await page.click('.sv-btn-search');
    await page.fill('.sv-search input', word.text);
    await page.press('.sv-search input', 'Enter');
    await page.waitForSelector(`.sv-page[data-page="${PAGE}"] .sv-hit`);
    const onWords = (marks) => marks.boxes.length === places.length
      && places.every((place) => marks.boxes.some((mark) => sameBox(mark, place, marks)));
    const fitted = await boxesOnPage(page, PAGE, '.sv-hit');
    assert.ok(onWords(fitted), `the marks are on "${word.text}"`);

    const mark = await rectOf(page, `.sv-page[data-page="${PAGE}"] .sv-hit`);
    for (const delta of [-150, -90]) {
      const scale = await ctrlWheel(page, { x: mark.left + mark.width / 2, y: mark.top + mark.height / 2 }, delta);
      const zoomed = await boxesOnPage(page, PAGE, '.sv-hit');
      assert.ok(onWords(zoomed), `at ${scale} the marks are on "${word.text}"`);
      assert.ok(Math.abs(zoomed.boxes[0].w * zoomed.width - fitted.boxes[0].w * fitted.width * scale) < 1, 'the marks grow with the page');
    }
    await h.shot(page, 'zoom-highlights');

    // Walking to a match on another page shows it inside the zoomed view.
    const phrase = 'memory cells';
    await page.fill('.sv-search input', phrase);
    await page.press('.sv-search input', 'Enter');
    for (let i = 0; i < 3; i++) {
      if (i) await page.keyboard.press('F3');
      await page.waitForFunction((n) => {
        const current = document.querySelector('.sv-hit-current');
        const area = document.querySelector('.sv-zoom');
        if (!current || !area || !document.querySelector('.sv-search-walk .sv-search-status').textContent.startsWith(n + ' of')) return false;
        const box = current.getBoundingClientRect();
        const view = area.getBoundingClientRect();
        return box.left >= view.left && box.right <= view.right && box.top >= view.top && box.bottom <= view.bottom;
      }, i + 1);
    }
    await h.shot(page, 'zoom-search-walk');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('pinches on a phone, around the fingers, without turning the page', async () => {
    const page = await h.newPage(browser, { viewport: { width: 390, height: 844 } });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await open(page, h.fileUrl(index) + '#page=5', [5]);
    await page.evaluate(() => {
      window.turns = 0;
      SV.bus.on('turn-start', () => { window.turns += 1; });
    });
    const fitted = await rectOf(page, '.sv-book');
    const centre = { x: fitted.left + fitted.width * 0.4, y: fitted.top + fitted.height * 0.5 };
    const fingers = (apart) => [{ x: centre.x - apart, y: centre.y, id: 1 }, { x: centre.x + apart, y: centre.y, id: 2 }];
    async function pinch(from, to) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(from) });
      for (let step = 1; step <= 6; step++) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(from + ((to - from) * step) / 6) });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      return scaleOf(page);
    }
    const scale = await pinch(40, 100);
    assert.ok(Math.abs(scale - 2.5) < 0.05, `fingers 2.5 times as far apart zoom ${scale}`);
    assert.ok(Math.abs((await rectOf(page, '.sv-book')).width - fitted.width * scale) < 1);
    // Pinched again on the zoomed book, which overflows the phone both ways:
    // the point between the fingers stays.
    const before = await rectOf(page, '.sv-book');
    const closer = await pinch(50, 60);
    assert.ok(Math.abs(closer / scale - 1.2) < 0.02, `a pinch on the zoomed book zooms on: ${closer}`);
    const book = await rectOf(page, '.sv-book');
    const [under, now] = [onBook(before, centre), onBook(book, centre)];
    assert.ok(Math.abs(now.x - under.x) * book.width < 2 && Math.abs(now.y - under.y) * book.height < 2, 'the point between the fingers stays');
    assert.deepEqual(await h.shownPages(page), [5]);
    assert.equal(await page.evaluate(() => window.turns), 0, 'the fingers spreading apart begin no turn');
    assert.ok(await page.locator('.sv-zoom-bar').isVisible());
    await h.shot(page, 'zoom-phone');
    const button = await rectOf(page, '.sv-zoom-bar .sv-fit-page');
    const finger = [{ x: button.left + button.width / 2, y: button.top + button.height / 2, id: 3 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: finger });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForSelector('.sv-zoom', { state: 'detached' });
    assert.deepEqual(await h.shownPages(page), [5]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
