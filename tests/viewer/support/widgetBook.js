'use strict';
// Books carrying one widget plug-in each, written with their own user
// folder, and the check that the viewer puts the widget in the rectangle
// of its settings (margins in percent of the viewer's area).
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { writePdfBook } = require('./pdfBook');

// `prepare(saveFolder)` may put a user's files into the widgets' working
// folders first. Returns { name: viewer page }.
function writeWidgetBooks(label, names, prepare) {
  const home = path.join(h.OUT, `${label}-home`);
  fs.rmSync(home, { recursive: true, force: true });
  if (prepare) prepare(path.join(home, 'data/Tamberlo/zidezido/Plugin/Save'));
  const books = {};
  for (const name of names) {
    books[name] = writePdfBook(path.join(h.OUT, label, name), {
      html5: true, widget: name, env: { XDG_DATA_HOME: path.join(home, 'data') },
    });
  }
  return books;
}

// In the page from its start: every slide a widget shows, in order, kept in
// window.slidesShown. A slideshow moves on by itself, on a busy machine maybe
// before the test first looks.
function recordSlides() {
  window.slidesShown = [];
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.classList.contains('sv-widget')) window.slidesShown.push(change.target.getAttribute('data-slide'));
    }
  }).observe(document, { attributes: true, attributeFilter: ['data-slide'], subtree: true });
}

// Opens `book` and checks the widget's rectangle against `margins`.
async function openWidgetBook(browser, book, margins, reducedMotion = 'no-preference') {
  const page = await h.newPage(browser, { viewport: { width: 1200, height: 800 }, reducedMotion });
  await page.addInitScript(recordSlides);
  await page.goto(h.fileUrl(book));
  await h.waitForPages(page, [1]);
  await page.waitForSelector('.sv-widget');
  const { area, widget } = await page.evaluate(() => {
    const box = (node) => { const r = node.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    return { area: box(document.querySelector('.sv-main')), widget: box(document.querySelector('.sv-widget')) };
  });
  const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1.5, `${what}: ${actual} vs ${expected}`);
  near(widget.x, area.x + area.w * margins.left / 100, 'left');
  near(widget.y, area.y + area.h * margins.top / 100, 'top');
  near(widget.w, area.w * (100 - margins.left - margins.right) / 100, 'width');
  near(widget.h, area.h * (100 - margins.top - margins.bottom) / 100, 'height');
  return page;
}

// In the page: how far the element's transform has moved it along `axis`
// ('m41' across, 'm42' down) once it has been drawn, when that is short of `to`.
function offsetShortOf({ selector, axis, to }) {
  const transform = getComputedStyle(document.querySelector(selector)).transform;
  const at = transform === 'none' ? NaN : new DOMMatrix(transform)[axis];
  return at < to ? { at } : false;
}

// Waits until the element at `selector` has gone `distance` pixels back along
// `axis` from where its first drawn frame put it; gives both offsets. A busy
// machine draws fewer frames, so the wait is for the distance, not a time.
async function waitForTravel(page, selector, axis, distance) {
  const reach = async (to) => (await (await page.waitForFunction(offsetShortOf, { selector, axis, to })).jsonValue()).at;
  const first = await reach(Infinity);
  return { first, last: await reach(first - distance) };
}

module.exports = { writeWidgetBooks, openWidgetBook, waitForTravel };
