'use strict';
// Search in a book written from the manual, with a name on its first page
// whose accent the PDF keeps as a separate mark: folded matching, phrases,
// the count and the walk from match to match, and marks that go with the search.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');
const { writeAccentPdf } = require('./support/accentPdf');
const { wordBoxes, boxesOnPage, sameBox } = require('./support/wordBoxes');

const NAME = 'Juhász';
const DECOMPOSED = 'Juha\u0301sz';

// A copy of the book with the name stored as the writer stored it before it
// composed accents: letter and mark apart, in the page text and the word boxes.
function asEarlierWriterWroteIt(index, out) {
  const root = path.dirname(path.dirname(index));
  fs.rmSync(out, { recursive: true, force: true });
  fs.cpSync(root, out, { recursive: true });
  for (const file of ['mobile/javascript/search_config.js', 'files/search/position/1.js']) {
    const where = path.join(out, file);
    const text = fs.readFileSync(where, 'utf8');
    assert.ok(text.includes(NAME), `${file} holds the name composed`);
    fs.writeFileSync(where, text.split(NAME).join(DECOMPOSED));
  }
  return path.join(out, 'mobile', 'index.html');
}

function plain(text) {
  return text.replace(/<br\s*\/?>/gi, ' ').normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().replace(/\s+/g, ' ');
}

// The pages of every occurrence of `phrase` in the book's texts, in order.
function occurrences(texts, phrase) {
  const pages = [];
  texts.forEach((text, index) => {
    const flat = plain(text);
    for (let at = flat.indexOf(phrase); at >= 0; at = flat.indexOf(phrase, at + phrase.length)) pages.push(index + 1);
  });
  return pages;
}

function overlap(a, b) {
  return Math.min(a.x + a.w, b.x + b.w) > Math.max(a.x, b.x) && Math.min(a.y + a.h, b.y + b.h) > Math.max(a.y, b.y);
}

// Whether `mark` lies on the words of `pair` that share its line, and no further.
function onPair(mark, pair) {
  const line = pair.filter((word) => word.y + word.h / 2 > mark.y && word.y + word.h / 2 < mark.y + mark.h);
  if (!line.length) return false;
  const left = Math.min(...line.map((word) => word.x));
  const right = Math.max(...line.map((word) => word.x + word.w));
  const slack = 0.002;
  return mark.x >= left - slack && mark.x + mark.w <= right + slack;
}

async function openSearch(page) {
  if (!(await page.locator('.sv-search input').isVisible())) await page.click('.sv-btn-search');
}

async function search(page, query) {
  await openSearch(page);
  await page.fill('.sv-search input', query);
  await page.press('.sv-search input', 'Enter');
}

async function status(page) {
  return (await page.textContent('.sv-search-walk .sv-search-status')).trim();
}

async function recordJumps(page) {
  await page.evaluate(() => {
    window.jumps = [];
    SV.bus.on('jump', (jump) => window.jumps.push(jump));
  });
}

async function goToPage(page, n, shown) {
  await page.evaluate((wanted) => { location.hash = 'page=' + wanted; }, n);
  await h.waitForPages(page, shown);
}

describe('search', () => {
  let browser;
  let index;
  let oldIndex;
  let texts;

  before(async () => {
    const pdf = writeAccentPdf(path.join(h.OUT, 'accent-pdf'));
    index = writePdfBook(path.join(h.OUT, 'search-book'), { pdf });
    oldIndex = asEarlierWriterWroteIt(index, path.join(h.OUT, 'search-book-old'));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  // Each query marks the word, or the part of it the query names (characters from..to).
  const queries = [
    { query: 'juhasz', word: NAME, part: [0, 6] },
    { query: NAME, word: NAME, part: [0, 6] },
    { query: 'JUHA\u0301SZ', word: NAME, part: [0, 6] },
    { query: 'hász', word: NAME, part: [2, 6] },
    { query: 'Juh', word: NAME, part: [0, 3] },
    { query: 'TAMAS', word: 'Tamás', part: [0, 5] },
  ];
  const books = [{ name: 'new', index: () => index }, { name: 'old', index: () => oldIndex }];

  for (const book of books) {
    it(`finds a name on page 1 whatever its accents and case, in a book written ${book.name}`, async () => {
      const page = await h.newPage(browser);
      await page.goto(h.fileUrl(book.index()) + '#page=5');
      await h.waitForPages(page, [4, 5]);
      await recordJumps(page);
      const words = wordBoxes(book.index(), 1);
      for (const { query, word, part } of queries) {
        await goToPage(page, 5, [4, 5]);
        await search(page, query);
        await h.waitForPages(page, [1]);
        await page.waitForSelector('.sv-page[data-page="1"] .sv-hit');
        assert.equal(await status(page), '1 of 1', query);
        assert.deepEqual(await page.$$eval('.sv-result', (nodes) => nodes.map((node) => node.getAttribute('data-page'))), ['1']);
        const box = words.find((candidate) => candidate.text.normalize('NFC') === word);
        const letters = word.length;
        const wanted = { x: box.x + (box.w * part[0]) / letters, y: box.y, w: (box.w * (part[1] - part[0])) / letters, h: box.h };
        const marks = await boxesOnPage(page, 1, '.sv-hit');
        assert.equal(marks.boxes.length, 1, query);
        assert.ok(marks.boxes[0].current, 'the match found is the current one');
        assert.ok(sameBox(marks.boxes[0], wanted, marks), `${query}: ${JSON.stringify(marks.boxes[0])} marks ${JSON.stringify(wanted)}`);
        if (query === 'juhasz') await h.shot(page, `search-accent-${book.name}`);
      }
      // Every search went from page 4-5 to page 1: a jump for the history each time.
      assert.deepEqual(await page.evaluate(() => window.jumps), queries.map(() => ({ from: 4, to: 1 })));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  it('marks a phrase only where its words follow each other, also across a line break', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    texts = await h.pageTexts(page);
    const phrase = 'cover texts';
    const expected = occurrences(texts, phrase);
    const broken = texts.findIndex((text) => /cover\s*<br\s*\/?>\s*texts/i.test(text)) + 1;
    assert.ok(expected.length > 2 && broken > 0, 'the manual has the phrase, once across lines');

    await search(page, 'Cover   TEXTS');
    assert.equal(await status(page), `1 of ${expected.length}`);
    const listed = await page.$$eval('.sv-result', (nodes) => nodes.map((node) => Number(node.getAttribute('data-page'))));
    assert.deepEqual(listed, [...new Set(expected)]);
    await page.click(`.sv-result[data-page="${broken}"]`);
    await page.waitForSelector(`.sv-page[data-page="${broken}"] .sv-hit`);

    // The words of the phrase on that page, and the same words standing alone.
    const words = wordBoxes(index, broken);
    const folded = words.map((word) => plain(word.text));
    const pairs = [];
    folded.forEach((word, i) => {
      if (word.endsWith('cover') && (folded[i + 1] || '').startsWith('texts')) pairs.push([words[i], words[i + 1]]);
    });
    const inPhrase = new Set(pairs.flat());
    const alone = words.filter((word, i) => /cover|texts/.test(folded[i]) && !inPhrase.has(word));
    assert.equal(pairs.length, expected.filter((n) => n === broken).length);
    assert.ok(alone.length > 0, 'the page also has the words apart');
    const acrossLines = pairs.filter(([a, b]) => Math.abs(a.y - b.y) > a.h / 2).length;
    assert.ok(acrossLines > 0);

    const marks = (await boxesOnPage(page, broken, '.sv-hit')).boxes;
    // One mark a line: a phrase on one line is one mark, one across a line break two.
    assert.equal(marks.length, pairs.length + acrossLines);
    for (const mark of marks) assert.ok(pairs.some((pair) => onPair(mark, pair)), `${JSON.stringify(mark)} is on the phrase`);
    for (const word of inPhrase) assert.ok(marks.some((mark) => overlap(mark, word)), `"${word.text}" is marked`);
    for (const word of alone) assert.ok(!marks.some((mark) => overlap(mark, word)), `"${word.text}" alone is not marked`);
    await h.shot(page, 'search-phrase');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('counts the matches and walks them across pages, each way and round', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await recordJumps(page);
    texts = await h.pageTexts(page);
    const matches = occurrences(texts, 'memory cells');
    const count = matches.length;
    assert.ok(count >= 3 && new Set(matches).size >= 3, `matches on ${matches}`);

    const walk = [
      { name: 'Enter searches', act: () => search(page, 'memory cells'), to: 0 },
      { name: 'next button', act: () => page.click('.sv-search-walk [data-step="1"]'), to: 1 },
      { name: 'Enter again', act: () => page.press('.sv-search input', 'Enter'), to: 2 },
      { name: 'F3', act: () => page.keyboard.press('F3'), to: 3 % count },
      { name: 'Shift+F3', act: () => page.keyboard.press('Shift+F3'), to: 2 },
      { name: 'Shift+Enter', act: () => page.press('.sv-search input', 'Shift+Enter'), to: 1 },
      { name: 'previous button', act: () => page.click('.sv-search-walk [data-step="-1"]'), to: 0 },
      { name: 'previous round the start', act: () => page.click('.sv-search-walk [data-step="-1"]'), to: count - 1 },
    ];
    const jumps = [];
    for (const step of walk) {
      const before = await h.shownPages(page);
      await step.act();
      const target = matches[step.to];
      await page.waitForFunction((n) => Array.from(document.querySelectorAll('.sv-book > .sv-page'))
        .some((node) => Number(node.getAttribute('data-page')) === n), target);
      await page.waitForSelector(`.sv-book > .sv-page[data-page="${target}"] .sv-hit-current`);
      assert.equal(await status(page), `${step.to + 1} of ${count}`, step.name);
      const current = await page.$$eval('.sv-hit-current', (nodes) => nodes.map((node) => Number(node.closest('.sv-page').getAttribute('data-page'))));
      assert.ok(current.length > 0 && current.every((n) => n === target), `${step.name}: current mark on ${current}`);
      if (!before.includes(target)) jumps.push({ from: before[0], to: target });
      if (step.name === 'next button') await h.shot(page, 'search-walk');
    }
    assert.deepEqual(await page.evaluate(() => window.jumps), jumps);
    assert.ok(jumps.length >= 3);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('takes the marks away when the search closes', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    const closings = [
      { name: 'close button', close: () => page.click('.sv-panel-close') },
      { name: 'Escape', close: () => page.keyboard.press('Escape') },
      { name: 'another panel', close: () => page.click('.sv-btn-thumbnails') },
    ];
    for (const closing of closings) {
      await search(page, 'juhasz');
      await page.waitForSelector('.sv-page[data-page="1"] .sv-hit');
      await closing.close();
      await page.waitForFunction(() => !document.querySelector('.sv-hit'));
      assert.ok(await page.locator('.sv-search-bar').isHidden(), closing.name);
    }
    await h.shot(page, 'search-closed');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // Offline, the page texts do not come: search says so, never that nothing
  // matched, and finds the text once it can be had.
  it('says the text could not load when its file is out of reach, and searches once it is back', async () => {
    const server = await h.serve(path.dirname(path.dirname(index)), '/offline/');
    const page = await h.newPage(browser);
    const unreachable = /search_config\.js$/;
    await page.route(unreachable, (route) => route.abort('internetdisconnected'));
    await page.goto(server.base + 'mobile/index.html');
    await h.waitForPages(page, [1]);
    for (let attempt = 1; attempt <= 2; attempt++) {
      await search(page, 'juhasz');
      await page.waitForFunction(() => !/Loading/.test(document.querySelector('.sv-search-walk .sv-search-status').textContent));
      assert.equal(await status(page), 'The text of the book could not be loaded. Please try again.', `search ${attempt}`);
      assert.equal(await page.locator('.sv-result').count(), 0);
    }
    await page.unroute(unreachable);
    await search(page, 'juhasz');
    await page.waitForSelector('.sv-page[data-page="1"] .sv-hit');
    assert.equal(await status(page), '1 of 1');
    assert.deepEqual(page.errors, []);
    await page.context().close();
    await server.close();
  });

  it('keeps the marks and a small bar on a phone once a result is chosen', async () => {
    const page = await h.newPage(browser, { viewport: { width: 390, height: 844 } });
    await page.goto(h.fileUrl(index) + '#page=5');
    await h.waitForPages(page, [5]);
    await search(page, 'cover texts');
    const total = occurrences(await h.pageTexts(page), 'cover texts');
    await page.click('.sv-result[data-page="2"]');
    await page.waitForSelector('.sv-panel', { state: 'hidden' });
    await page.waitForSelector('.sv-page[data-page="2"] .sv-hit-current');
    const bar = page.locator('.sv-search-bar');
    assert.ok(await bar.isVisible());
    assert.equal((await bar.locator('.sv-search-status').textContent()).trim(), `1 of ${total.length}`);
    await h.shot(page, 'search-phone');
    await bar.locator('[data-step="1"]').click();
    assert.equal((await bar.locator('.sv-search-status').textContent()).trim(), `2 of ${total.length}`);
    await page.waitForSelector(`.sv-book > .sv-page[data-page="${total[1]}"] .sv-hit-current`);
    await bar.locator('.sv-search-close').click();
    await page.waitForFunction(() => !document.querySelector('.sv-hit'));
    assert.ok(await bar.isHidden());
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
