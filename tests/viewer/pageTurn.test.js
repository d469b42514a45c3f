'use strict';
// The page turn on a book written from a PDF: the leaf folds along the line
// between the corner it is held by and the pointer, inside the book, on the
// desktop (spreads, mouse) and on a phone (single pages, touch).
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');
const { decodePng, spots, changed, changedSpots } = require('./support/pixels');
const { openPage, turnedTo, bookBox, settle } = require('./support/turning');

const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
// Hides the shading, so that what remains is the pages themselves.
const NO_SHADING = '.sv-fold-shadow, .sv-fold-gloss, .sv-flap-edge { visibility: hidden !important; }';

async function newPhonePage(browser, url, pages) {
  const context = await browser.newContext({ ...PHONE, reducedMotion: 'no-preference' });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(url);
  await h.waitForPages(page, pages);
  return page;
}

// The pixels on screen, kept under `name` among the screenshots when named.
async function capture(page, name, { drawn = true } = {}) {
  if (drawn) await settle(page);
  const image = await page.screenshot();
  if (name) {
    fs.mkdirSync(path.join(h.OUT, 'screenshots'), { recursive: true });
    fs.writeFileSync(path.join(h.OUT, 'screenshots', name + '.png'), image);
  }
  return decodePng(image);
}

async function captureWithoutShading(page) {
  const style = await page.addStyleTag({ content: NO_SHADING });
  const pixels = await capture(page);
  await style.evaluate((node) => node.remove());
  return pixels;
}

// The two pictures are alike (outside `box` when given). The antialiased
// edges of the toolbar's icons may come out a few grey levels apart when the
// browser rasterises them again during a turn, a pixel or two at most; a leaf
// or a shadow drawn where it should not be changes hundreds.
function assertAlike(before, after, what, box = null) {
  const differing = changedSpots(before, after, { outside: box });
  assert.ok(differing.length <= 2, `${what}: ${JSON.stringify(differing.slice(0, 8))}`);
}

// Which part of the turning leaf a spot of its frame belongs to, by the fold
// the reader should see: the perpendicular bisector of the held corner's rest
// and where it was brought. 'below': lifted off, the page below shows;
// 'flap': under the turned-over part; 'front': the leaf still lying flat.
// Spots within `margin` of a border belong to none.
function partOf(rest, corner, w, h, x, y, margin = 3) {
  const reach = Math.hypot(rest.x - corner.x, rest.y - corner.y);
  const n = { x: (rest.x - corner.x) / reach, y: (rest.y - corner.y) / reach };
  const side = (x - (rest.x + corner.x) / 2) * n.x + (y - (rest.y + corner.y) / 2) * n.y;
  const within = (px, py, m) => px >= m && px <= w - m && py >= m && py <= h - m;
  if (Math.abs(side) < margin || !within(x, y, margin)) return null;
  if (side > 0) return 'below';
  const mirrored = { x: x - 2 * side * n.x, y: y - 2 * side * n.y };
  if (within(mirrored.x, mirrored.y, margin)) return 'flap';
  return within(mirrored.x, mirrored.y, -margin) ? null : 'front';
}

// Checks a leaf held at `rest` and brought to `corner` (its frame: screen
// x = left + sign * x, y = top + y) against the pages at rest before and
// after the turn: where it lifted, the next page shows; where it lies flat,
// nothing moved; and the turned-over part covers the rest.
function assertFold({ plain, before, after, frame, rest, corner, w, h }) {
  const counts = { below: 0, front: 0, flap: 0 };
  const wrong = { below: 0, front: 0 };
  for (const [x, y] of spots({ x: 0, y: 0, width: w, height: h }, 2)) {
    const part = partOf(rest, corner, w, h, x, y);
    if (!part) continue;
    counts[part]++;
    if (part === 'flap') continue;
    const sx = frame.left + frame.sign * x;
    const sy = frame.top + y;
    const expected = part === 'below' ? after : before;
    if (Math.abs(plain.grey(sx, sy) - expected.grey(sx, sy)) > 8) wrong[part]++;
  }
  for (const part of ['below', 'front', 'flap']) assert.ok(counts[part] > 200, `${part}: ${JSON.stringify(counts)}`);
  assert.ok(wrong.below <= counts.below * 0.01, `the page below shows where the leaf lifted: ${wrong.below} of ${counts.below} differ`);
  assert.ok(wrong.front <= counts.front * 0.01, `the leaf lies still where it is not folded: ${wrong.front} of ${counts.front} differ`);
}

// The share of the page below and of the flap that the shading darkens.
function shading(shaded, plain, frame, rest, corner, w, h) {
  const darker = { below: 0, flap: 0 };
  const all = { below: 0, flap: 0 };
  for (const [x, y] of spots({ x: 0, y: 0, width: w, height: h }, 2)) {
    const part = partOf(rest, corner, w, h, x, y);
    if (part !== 'below' && part !== 'flap') continue;
    all[part]++;
    const sx = frame.left + frame.sign * x;
    if (plain.grey(sx, frame.top + y) - shaded.grey(sx, frame.top + y) > 12) darker[part]++;
  }
  return { below: darker.below / all.below, flap: darker.flap / all.flap };
}

function touchDriver(page) {
  return page.context().newCDPSession(page).then((cdp) => ({
    start: (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }),
    async moveTo(from, to, steps = 10) {
      for (let i = 1; i <= steps; i++) {
        const x = from.x + (to.x - from.x) * i / steps;
        const y = from.y + (to.y - from.y) * i / steps;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
      }
    },
    end: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  }));
}

// A copy of the book at `index` named `name`, with one of its template's
// settings switched on; returns the copy's viewer page.
function variantOf(index, name, setting) {
  const book = path.join(h.OUT, name);
  fs.rmSync(book, { recursive: true, force: true });
  fs.cpSync(path.dirname(path.dirname(index)), book, { recursive: true });
  const config = path.join(book, 'mobile', 'javascript', 'config.js');
  const text = fs.readFileSync(config, 'utf8');
  const off = `bookConfig.${setting}="No";`;
  assert.ok(text.includes(off), `${setting} in the book's settings`);
  fs.writeFileSync(config, text.replace(off, `bookConfig.${setting}="Yes";`));
  return path.join(book, 'mobile', 'index.html');
}

describe('page turn', () => {
  let browser;
  let index;
  let hardIndex;
  let rightToLeftIndex;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'turn-book'));
    hardIndex = variantOf(index, 'turn-book-hard', 'HardPageEnable');
    rightToLeftIndex = variantOf(index, 'turn-book-rtl', 'isRightToLeft');
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  // A right-to-left book mirrors the turn: its leaf is the left page, held by
  // its outer corner and folded over to the right.
  const readings = [
    { name: 'left to right', book: () => index, sign: 1, shots: 'turn-desktop' },
    { name: 'right to left', book: () => rightToLeftIndex, sign: -1, shots: 'turn-rtl-desktop' },
  ];
  for (const reading of readings) {
    it(`folds a corner dragged halfway inside a ${reading.name} book, lets it fall back before the middle, turns it past`, async () => {
      const page = await openPage(browser, h.fileUrl(reading.book()) + '#page=4', [4, 5]);
      const box = await bookBox(page);
      const w = box.width / 2;
      // Across the book from its outer edge on the side the leaf lies.
      const across = (share) => box.x + (reading.sign > 0 ? 1 - share : share) * box.width;
      const rest = await capture(page, `${reading.shots}-rest`);
      const down = { x: across(4 / box.width), y: box.y + box.height - 4 };
      const halfway = { x: across(0.44), y: box.y + box.height * 0.8 };
      // The leaf is bound at the spine; held by its bottom corner.
      const frame = { left: box.x + w, sign: reading.sign, top: box.y };
      const held = { x: w, y: box.height };
      const corner = { x: held.x + (halfway.x - down.x) * reading.sign, y: held.y + halfway.y - down.y };

      await page.mouse.move(down.x, down.y);
      await page.mouse.down();
      await page.mouse.move(halfway.x, halfway.y, { steps: 12 });
      const shaded = await capture(page, `${reading.shots}-mid`);
      const plain = await captureWithoutShading(page);
      assertAlike(rest, shaded, 'nothing drawn outside the book', box);
      const darker = shading(shaded, plain, frame, held, corner, w, box.height);
      assert.ok(darker.below > 0.1 && darker.flap > 0.05, `shading along the fold: ${JSON.stringify(darker)}`);

      // Let go before the middle: the page falls back as it was.
      await page.waitForTimeout(350);
      await page.mouse.up();
      await page.waitForSelector('.sv-leaf', { state: 'detached' });
      assert.deepEqual(await h.shownPages(page), [4, 5]);
      assertAlike(rest, await capture(page), 'back as it was');

      // Let go past the middle: the turn completes.
      await page.mouse.move(down.x, down.y);
      await page.mouse.down();
      await page.mouse.move(across(0.65), halfway.y, { steps: 12 });
      await capture(page, `${reading.shots}-past-middle`);
      await page.waitForTimeout(350);
      await page.mouse.up();
      await turnedTo(page, [6, 7]);
      const turned = await capture(page, `${reading.shots}-turned`);
      assertFold({ plain, before: rest, after: turned, frame, rest: held, corner, w, h: box.height });
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  it('plays the same fold from the corner for the buttons and the arrow keys', async () => {
    const page = await openPage(browser, h.fileUrl(index) + '#page=4', [4, 5]);
    const box = await bookBox(page);
    // The pointer rests on the button it clicks, lighting it up.
    await page.hover('.sv-btn-next');
    const rest = await capture(page, 'turn-desktop-button-rest');
    // Each frame of a turn: how far over the leaf is, where the lifting page
    // sits and whether it is cut along a fold. Once past `holdPast`, the
    // page's frames are held back until releaseFrames(): the page itself
    // decides, so even a slow machine holds the leaf mid-turn.
    await page.evaluate(() => {
      window.turnFrames = [];
      const run = window.requestAnimationFrame;
      let held = null;
      // The page's clock moves on by one frame at most between two frames,
      // so a busy machine that drops frames still shows every step of a turn.
      let clock = performance.now();
      let lastFrame = null;
      performance.now = () => clock;
      window.requestAnimationFrame = (callback) => run((time) => {
        if (lastFrame !== time) {
          if (lastFrame !== null) clock += Math.min(Math.max(time - lastFrame, 0), 17);
          lastFrame = time;
        }
        if (held) held.push(callback);
        else callback(clock);
      });
      window.releaseFrames = () => {
        const waiting = held;
        held = null;
        waiting.forEach((callback) => window.requestAnimationFrame(callback));
      };
      const watch = () => {
        const leaf = document.querySelector('.sv-leaf');
        if (leaf) {
          const lifting = leaf.querySelector(`.sv-page[data-page="${window.turnFront}"]`);
          const rect = lifting.getBoundingClientRect();
          const turn = Number(leaf.style.getPropertyValue('--turn'));
          window.turnFrames.push({ turn, left: rect.left, width: rect.width, clip: lifting.style.clipPath });
          if (window.holdPast && turn > window.holdPast) {
            window.holdPast = 0;
            held = [];
          }
        }
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    const steps = [
      { act: () => page.click('.sv-btn-next'), front: 5, pages: [6, 7], name: 'turn-desktop-button-mid' },
      { act: () => page.keyboard.press('ArrowLeft'), front: 6, pages: [4, 5] },
      { act: () => page.keyboard.press('ArrowRight'), front: 5, pages: [6, 7] },
      { act: () => page.click('.sv-btn-prev'), front: 6, pages: [4, 5] },
    ];
    for (const step of steps) {
      // Held still for a moment, the turn in motion can be looked at.
      await page.evaluate(({ front, hold }) => {
        window.turnFrames = [];
        window.turnFront = front;
        window.holdPast = hold ? 0.3 : 0;
      }, { front: step.front, hold: !!step.name });
      await step.act();
      if (step.name) {
        await page.waitForFunction(() => !window.holdPast);
        const mid = await capture(page, step.name, { drawn: false });
        await page.evaluate(() => window.releaseFrames());
        assertAlike(rest, mid, 'nothing drawn outside the book', box);
        assert.ok(changed(rest, mid) > 10000, 'the leaf is on its way');
        await turnedTo(page, step.pages);
        assert.ok(changed(await capture(page), mid) > 10000, 'the leaf was mid-turn');
      }
      await turnedTo(page, step.pages);
      const frames = await page.evaluate(() => window.turnFrames);
      const turns = frames.map((f) => f.turn);
      // A turn held still for its picture ends at once when let go; a whole
      // turn plays over many frames.
      const reached = step.name ? 0.3 : 0.85;
      if (!step.name) assert.ok(frames.length >= 10, `${frames.length} frames`);
      assert.ok(turns[0] < 0.15 && turns[turns.length - 1] > reached, `from one side to the other: ${turns}`);
      assert.ok(turns.every((turn, i) => i === 0 || turn >= turns[i - 1] - 1e-3), `steadily: ${turns}`);
      // The lifting page stays where it lies and is cut along the fold: it never swings.
      const first = frames[0];
      assert.ok(frames.every((f) => Math.abs(f.left - first.left) < 1 && Math.abs(f.width - first.width) < 1), 'the page stays in place');
      assert.ok(frames.filter((f) => f.clip.startsWith('polygon(')).length >= frames.length - 1, 'cut along the fold');
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // A single page is bound at its left edge, or at its right one in a
  // right-to-left book, and turns over towards it.
  const phoneReadings = [
    { name: 'left to right', book: () => index, sign: 1, shots: 'turn-phone' },
    { name: 'right to left', book: () => rightToLeftIndex, sign: -1, shots: 'turn-rtl-phone' },
  ];
  for (const reading of phoneReadings) {
    it(`turns a single page of a ${reading.name} book on a phone by a touch drag, folding across the page`, async () => {
      const page = await newPhonePage(browser, h.fileUrl(reading.book()) + '#page=5', [5]);
      const box = await bookBox(page);
      // Across the page from its free edge.
      const across = (share) => box.x + (reading.sign > 0 ? 1 - share : share) * box.width;
      const rest = await capture(page, `${reading.shots}-rest`);
      const touch = await touchDriver(page);
      const down = { x: across(4 / box.width), y: box.y + box.height - 6 };
      const halfway = { x: across(0.44), y: box.y + box.height * 0.85 };
      const frame = { left: across(1), sign: reading.sign, top: box.y };
      const held = { x: box.width, y: box.height };
      const corner = { x: held.x + (halfway.x - down.x) * reading.sign, y: held.y + halfway.y - down.y };

      await touch.start(down.x, down.y);
      await touch.moveTo(down, halfway);
      const shaded = await capture(page, `${reading.shots}-mid`);
      const plain = await captureWithoutShading(page);
      assertAlike(rest, shaded, 'nothing drawn outside the page', box);
      const darker = shading(shaded, plain, frame, held, corner, box.width, box.height);
      assert.ok(darker.below > 0.1 && darker.flap > 0.05, `shading along the fold: ${JSON.stringify(darker)}`);
      await page.waitForTimeout(350);
      await touch.end();
      await page.waitForSelector('.sv-leaf', { state: 'detached' });
      assert.deepEqual(await h.shownPages(page), [5], 'let go before the middle, the page falls back');

      await touch.start(down.x, down.y);
      await touch.moveTo(down, { x: across(0.7), y: halfway.y });
      await page.waitForTimeout(350);
      await touch.end();
      await turnedTo(page, [6]);
      const turned = await capture(page, `${reading.shots}-turned`);
      assertFold({ plain, before: rest, after: turned, frame, rest: held, corner, w: box.width, h: box.height });

      // Back again: pulled from the bound edge, the page comes back over.
      const bound = { x: across(1 - 4 / box.width), y: box.y + box.height * 0.5 };
      const midway = { x: across(0.55), y: bound.y };
      await touch.start(bound.x, bound.y);
      await touch.moveTo(bound, midway);
      const back = await capture(page, `${reading.shots}-back-mid`);
      assertAlike(turned, back, 'nothing drawn outside the page', box);
      assert.ok(changed(turned, back) > 10000, 'the page is on its way back');
      await touch.moveTo(midway, { x: across(0.25), y: bound.y });
      await page.waitForTimeout(350);
      await touch.end();
      await turnedTo(page, [5]);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  // Links cover much of some pages: a drag that starts on one still turns
  // the page and never follows the link; a tap or a click follows it.
  const links = [
    { name: 'a link to another page', page: 7, target: 25 },
    { name: 'a web link', page: 27, url: 'http://fsf.org/' },
  ];
  // The pages shown with page n: itself on a phone, its spread on the desktop.
  const spread = (n) => (n % 2 ? [n - 1, n] : [n, n + 1]);
  const devices = [
    { name: 'a phone by touch', phone: true, shown: (n) => [n] },
    { name: 'the desktop by mouse', phone: false, shown: spread },
  ];
  for (const device of devices) {
    for (const link of links) {
      it(`turns the page on ${device.name} from a drag that starts on ${link.name}, and follows it on a tap`, async () => {
        const url = h.fileUrl(index) + '#page=' + link.page;
        const page = device.phone ? await newPhonePage(browser, url, device.shown(link.page))
          : await openPage(browser, url, device.shown(link.page));
        const popups = [];
        page.context().on('page', (opened) => popups.push(opened));
        await page.context().route(/^https?:\/\//, (route) => route.fulfill({ contentType: 'text/html', body: '<title>outside</title>' }));
        const area = page.locator(`.sv-book > .sv-page[data-page="${link.page}"] .sv-link`).first();
        await area.waitFor();
        const spot = await area.boundingBox();
        const from = { x: spot.x + spot.width / 2, y: spot.y + spot.height / 2 };
        const book = await bookBox(page);
        const to = { x: book.x + book.width * 0.1, y: from.y };
        if (device.phone) {
          const touch = await touchDriver(page);
          await touch.start(from.x, from.y);
          await touch.moveTo(from, to);
          await touch.end();
        } else {
          await page.mouse.move(from.x, from.y);
          await page.mouse.down();
          await page.mouse.move(to.x, to.y, { steps: 10 });
          await page.mouse.up();
        }
        const next = device.shown(link.page).at(-1) + 1;
        await turnedTo(page, device.shown(next));
        assert.equal(popups.length, 0, 'the drag opened no link');

        await page.evaluate((n) => { location.hash = 'page=' + n; }, link.page);
        await h.waitForPages(page, device.shown(link.page));
        const again = await area.boundingBox();
        const tap = { x: again.x + again.width / 2, y: again.y + again.height / 2 };
        const opening = link.url ? page.context().waitForEvent('page') : null;
        if (device.phone) await page.touchscreen.tap(tap.x, tap.y);
        else await page.mouse.click(tap.x, tap.y);
        if (link.url) {
          const opened = await opening;
          await opened.waitForLoadState();
          assert.equal(opened.url(), link.url);
          assert.deepEqual(await h.shownPages(page), device.shown(link.page), 'a followed web link turns nothing');
        } else {
          await h.waitForPages(page, device.shown(link.target));
        }
        assert.deepEqual(page.errors, []);
        await page.context().close();
      });
    }
  }

  const covers = [
    { name: 'soft', hard: false },
    { name: 'hard', hard: true },
  ];
  for (const cover of covers) {
    it(`turns the cover of a book with a ${cover.name} cover ${cover.hard ? 'whole' : 'as paper'}`, async () => {
      const page = await openPage(browser, h.fileUrl(cover.hard ? hardIndex : index), [1]);
      const box = await bookBox(page);
      await page.mouse.move(box.x + box.width - 4, box.y + box.height - 4);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * 0.7, box.y + box.height * 0.85, { steps: 10 });
      await settle(page);
      await h.shot(page, `turn-${cover.name}-cover-mid`);
      const drawn = await page.$eval('.sv-leaf .sv-page[data-page="1"]', (node) => {
        const style = getComputedStyle(node);
        return { clip: style.clipPath, transform: style.transform };
      });
      if (cover.hard) {
        // A board: whole, narrowed toward the spine.
        assert.equal(drawn.clip, 'none');
        const [a, b, c, d] = /matrix\(([^)]*)\)/.exec(drawn.transform)[1].split(',').map(Number);
        assert.ok(a > 0.2 && a < 0.8 && b === 0 && c === 0 && d === 1, drawn.transform);
      } else {
        assert.match(drawn.clip, /^polygon\(/);
      }
      await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.85, { steps: 10 });
      await page.waitForTimeout(350);
      await page.mouse.up();
      await turnedTo(page, [2, 3]);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});
