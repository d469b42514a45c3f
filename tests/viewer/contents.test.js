'use strict';
// The table of contents as a tree: one Tab stop right after the toolbar,
// walked with the arrow keys, deeper levels opened on demand, the section
// being read marked as the book turns.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { PDF, writePdfBook } = require('./support/pdfBook');
const { writeFixtureBook } = require('./support/fixtureBook');

// The outline flattened in its order: { caption, page, level, path }.
function flatten(items, level = 1, parents = []) {
  return items.flatMap((item, index) => {
    const entry = { caption: item.caption, page: Number(item.page), level, path: [...parents, index] };
    return [entry, ...flatten(item.children || [], level + 1, entry.path)];
  });
}

// The section being read at `page`: the first entry starting on it, else the
// last one started before it.
function sectionAt(flat, page) {
  const on = flat.find((entry) => entry.page === page);
  if (on) return on;
  return flat.filter((entry) => entry.page < page).reduce((found, entry) => (!found || entry.page >= found.page ? entry : found), null);
}

const focusedCaption = (page) => page.evaluate(() => {
  const node = document.activeElement;
  return node.getAttribute('role') === 'treeitem' ? node.querySelector('.sv-tree-caption').textContent : null;
});

const markedCaption = (page) => page.$eval('[role=treeitem][aria-current]', (node) => node.querySelector('.sv-tree-caption').textContent);

describe('table of contents', () => {
  let browser;
  let index;
  let outline;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'contents-book'));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  async function openBook(hash, options) {
    const page = await h.newPage(browser, options);
    await page.goto(h.fileUrl(index) + hash);
    // The outline comes with the rest of the viewer, after the first page.
    await page.waitForSelector('#sv-app[data-state="ready"]');
    outline = await page.evaluate(() => ols);
    await page.evaluate(() => {
      window.jumps = [];
      SV.bus.on('jump', (jump) => window.jumps.push(jump));
    });
    return page;
  }

  it('is one Tab stop right after the toolbar, walked by the arrow keys', async () => {
    const page = await openBook('#page=1');
    await page.focus('.sv-btn-outline');
    await page.keyboard.press('Enter');
    await page.waitForSelector('[role=tree]');
    assert.equal(await page.getAttribute('.sv-btn-outline', 'aria-expanded'), 'true');
    assert.equal(await page.getAttribute('.sv-btn-outline', 'aria-controls'), 'sv-panel');
    assert.equal(await focusedCaption(page), outline[0].caption, 'focus moves into the tree');

    // Collapsed below the first level.
    const levels = await page.$$eval('[role=treeitem]', (nodes) => nodes.map((node) => node.getAttribute('aria-level')));
    assert.deepEqual(levels, outline.map(() => '1'));
    assert.equal(await page.locator('[role=treeitem][tabindex="0"]').count(), 1);

    // One round of Tab from the toolbar's first button: the toolbar, the panel, the tree once, then the book.
    await page.focus('.sv-toolbar .sv-btn:not([disabled])');
    const places = ['toolbar'];
    for (let press = 0; press < 60; press++) {
      await page.keyboard.press('Tab');
      const place = await page.evaluate(() => {
        const node = document.activeElement;
        if (node.getAttribute('role') === 'treeitem') return 'tree';
        if (node.closest('.sv-toolbar')) return 'toolbar';
        if (node.closest('.sv-panel')) return 'panel';
        if (node.closest('.sv-stage')) return 'book';
        return 'outside';
      });
      if (place === 'toolbar' && places[places.length - 1] !== 'toolbar') break;
      places.push(place);
    }
    const order = places.filter((place, at) => place !== places[at - 1]);
    assert.deepEqual(order.slice(0, 3), ['toolbar', 'panel', 'tree'], order.join(' '));
    assert.equal(places.filter((place) => place === 'tree').length, 1, places.join(' '));
    await page.focus('[role=treeitem][tabindex="0"]');

    // Arrows, Right to open and enter, Left to leave and close, Home, End, typing.
    const parent = outline.findIndex((entry) => (entry.children || []).length > 1);
    const children = outline[parent].children;
    const moves = [
      ['Home', outline[0].caption],
      ...Array.from({ length: parent }, (_, at) => ['ArrowDown', outline[at + 1].caption]),
      ['ArrowRight', outline[parent].caption],
      ['ArrowRight', children[0].caption],
      ['ArrowDown', children[1].caption],
      ['ArrowLeft', outline[parent].caption],
      ['End', outline[outline.length - 1].caption],
      ['ArrowUp', outline[outline.length - 2].caption],
      ['Home', outline[0].caption],
    ];
    for (const [key, caption] of moves) {
      await page.keyboard.press(key);
      assert.equal(await focusedCaption(page), caption, `after ${key}`);
    }
    const opened = `[role=treeitem][aria-level="1"]:nth-child(${parent + 1})`;
    assert.equal(await page.getAttribute(opened, 'aria-expanded'), 'true');
    assert.equal(await page.locator(`${opened} [role=treeitem][aria-level="2"]`).count(), children.length);

    // Left on an open entry closes it; typed letters find an entry.
    for (let at = 0; at < parent; at++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.getAttribute(opened, 'aria-expanded'), 'false');
    assert.equal(await page.locator(`${opened} [role=treeitem]`).count(), 0);
    await page.keyboard.press('Home');
    const typed = outline.find((entry, at) => at > 0 && /^[a-z]/i.test(entry.caption));
    await page.keyboard.press(typed.caption[0].toLowerCase());
    assert.equal(await focusedCaption(page), typed.caption, 'type-ahead');

    // Enter jumps, and the chosen entry is marked.
    await page.keyboard.press('Home');
    for (let at = 0; at < parent; at++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    const target = Number(children[1].page);
    await page.keyboard.press('Enter');
    await page.waitForFunction((wanted) => SV.view.pages().includes(wanted), target);
    assert.deepEqual(await page.evaluate(() => window.jumps), [{ from: 1, to: target }]);
    assert.equal(await markedCaption(page), children[1].caption);
    assert.equal(await focusedCaption(page), children[1].caption, 'focus stays in the tree beside the book');
    await h.shot(page, 'toolbar-contents-tree');

    // Turning the book moves the mark to the section in view, opening its levels.
    const flat = flatten(outline);
    for (let turn = 0; turn < 3; turn++) {
      await page.click('.sv-btn-next');
      const shown = await page.evaluate(() => SV.view.pages());
      const expected = sectionAt(flat, shown[0]);
      assert.equal(await markedCaption(page), expected.caption, `pages ${shown}`);
      assert.equal(await page.locator('[role=treeitem][aria-current]').getAttribute('aria-level'), String(expected.level));
      const mark = await page.$eval('[role=treeitem][aria-current] > .sv-tree-row', (row) => getComputedStyle(row).boxShadow);
      assert.notEqual(mark, 'none', 'the mark is seen, not only announced');
    }

    // Escape closes the panel and gives the focus back to its button.
    await page.focus('[role=treeitem][tabindex="0"]');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.sv-panel', { state: 'hidden' });
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-action')), 'outline');
    assert.equal(await page.getAttribute('.sv-btn-outline', 'aria-expanded'), 'false');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('gives way to the book on a phone once an entry is chosen', async () => {
    const page = await openBook('#page=3', { viewport: { width: 390, height: 844 }, hasTouch: true });
    await page.tap('.sv-btn-outline');
    await page.waitForSelector('[role=tree]');
    const covered = await page.evaluate(() => {
      const panel = document.querySelector('.sv-panel').getBoundingClientRect();
      const book = document.querySelector('.sv-book').getBoundingClientRect();
      return panel.right > book.left && panel.left < book.right;
    });
    assert.ok(covered, 'the panel lies over the book');
    const last = outline[outline.length - 1];
    await page.tap(`[role=treeitem][aria-level="1"]:nth-child(${outline.length}) > .sv-tree-row`);
    await h.waitForPages(page, [Number(last.page)]);
    await page.waitForSelector('.sv-panel', { state: 'hidden' });
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-action')), 'outline');
    assert.deepEqual(await page.evaluate(() => window.jumps), [{ from: 3, to: Number(last.page) }]);
    await page.context().close();
  });

  it('keeps a long outline short: only the opened levels are built', async () => {
    const stem = path.join(h.OUT, 'contents-page');
    fs.mkdirSync(h.OUT, { recursive: true });
    execFileSync('pdftoppm', ['-r', '8', '-jpeg', '-singlefile', '-f', '1', '-l', '1', PDF, stem]);
    const image = fs.readFileSync(stem + '.jpg');
    // 24 chapters of 8 sections of 3 topics each: 24 + 192 + 576 = 792 entries.
    const outlineOf = (count, level, first, step, make) => Array.from({ length: count }, (_, at) =>
      ({ caption: `Entry ${level}.${first + at * step}`, page: String(first + at * step), level: String(level), children: make(first + at * step) }));
    const long = outlineOf(24, 1, 1, 24, (chapter) => outlineOf(8, 2, chapter, 3, (section) => outlineOf(3, 3, section, 1, () => [])));
    const longIndex = writeFixtureBook(path.join(h.OUT, 'long-contents'), {
      total: 600, pageImage: () => image, title: 'Long contents', outline: long,
    });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(longIndex) + '#page=300');
    await page.waitForSelector('.sv-book > .sv-page');
    await page.click('.sv-btn-outline');
    await page.waitForSelector('[role=tree]');
    const built = await page.locator('[role=treeitem]').count();
    assert.ok(built < 40, `${built} entries built`);
    // Pages 300-301: chapter 289 (pages 289-312), its section 298, and that section's topic 300.
    assert.equal(await markedCaption(page), 'Entry 3.300');
    assert.deepEqual(await page.$$eval('[aria-expanded="true"] > .sv-tree-row .sv-tree-caption', (nodes) => nodes.map((node) => node.textContent)),
      ['Entry 1.289', 'Entry 2.298']);
    assert.equal(await focusedCaption(page), 'Entry 3.300', 'focus starts on the section being read');
    assert.equal(await page.locator('[role=treeitem][tabindex="0"]').count(), 1);
    await page.keyboard.press('End');
    assert.equal(await focusedCaption(page), 'Entry 1.553');
    await page.context().close();
  });
});
