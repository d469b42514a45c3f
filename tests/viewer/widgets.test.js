'use strict';
// Books written with a widget plug-in: the viewer plays the intro slideshow
// and the scrolling text from their data files, in the rectangle of the
// widget's settings.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writeWidgetBooks, openWidgetBook, waitForTravel } = require('./support/widgetBook');

// The margins (percent of the viewer's area) of the shipped default settings.
const WIDGETS = {
  Arvelle: { left: 10, top: 10, right: 10, bottom: 60 },
  Jorvale: { left: 5, top: 85, right: 5, bottom: 5 },
};

describe('widget plug-ins', () => {
  let browser;
  const books = {};

  before(async () => {
    // The writer's own user folder, so the widgets' working folders start from the bundles.
    Object.assign(books, writeWidgetBooks('widgets', Object.keys(WIDGETS)));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  const open = (name, reducedMotion) => openWidgetBook(browser, books[name], WIDGETS[name], reducedMotion);

  it('plays the intro slideshow in its rectangle, one slide after the other', async () => {
    const page = await open('Arvelle');
    const slides = await page.evaluate(() => Array.from(document.querySelectorAll('.sv-widget-slide'), (slide) => ({
      text: slide.textContent.trim(), image: slide.style.backgroundImage,
    })));
    assert.deepEqual(slides.map((slide) => slide.text), ['Welcome to the book', 'Turn the pages']);
    assert.ok(slides.every((slide) => /files\/plugin\/intro_asset\/slide[12]\.jpg/.test(slide.image)), JSON.stringify(slides));
    // The pictures are in the book.
    for (const n of [1, 2]) assert.ok(fs.existsSync(path.join(path.dirname(books.Arvelle), 'files/plugin/intro_asset', `slide${n}.jpg`)));
    await page.waitForFunction(() => window.slidesShown.includes('2'));
    assert.deepEqual((await page.evaluate(() => window.slidesShown)).slice(0, 2), ['1', '2']);
    // The slide on show is the one the widget names, wherever it has got to by now.
    const { slide, shown } = await page.evaluate(() => ({ slide: document.querySelector('.sv-widget').getAttribute('data-slide'),
      shown: Array.from(document.querySelectorAll('.sv-widget-slide.sv-widget-shown'), (node) => node.textContent.trim()) }));
    assert.deepEqual(shown, [slides[slide - 1].text]);
    await h.shot(page, 'widget-intro');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('scrolls the text across its rectangle', async () => {
    const page = await open('Jorvale');
    const text = await page.textContent('.sv-widget-scroll');
    assert.match(text, /Welcome to our book/);
    const { first, last } = await waitForTravel(page, '.sv-widget-scroll', 'm41', 10);
    assert.ok(last < first - 10, `moved from ${first} to ${last}`);
    await h.shot(page, 'widget-scroller');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('leaves the text standing for readers who asked for less motion', async () => {
    const page = await open('Jorvale', 'reduce');
    const transform = () => page.evaluate(() => getComputedStyle(document.querySelector('.sv-widget-scroll')).transform);
    const first = await transform();
    await page.waitForTimeout(300);
    assert.equal(await transform(), first);
    assert.equal(first, 'none');
    await page.context().close();
  });
});
