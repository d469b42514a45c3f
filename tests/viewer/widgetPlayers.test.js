'use strict';
// Books written with each list widget: the viewer plays the widget from its
// data file in the rectangle of its settings. One widget's data is hostile:
// its texts must show as text and its bad links must not leave the book.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writeWidgetBooks, openWidgetBook, waitForTravel } = require('./support/widgetBook');

// The margins (percent of the viewer's area) of the shipped default settings.
const WIDGETS = {
  Boskin: { left: 5, top: 5, right: 55, bottom: 55 },
  Corvath: { left: 5, top: 3, right: 5, bottom: 89 },
  Dennory: { left: 70, top: 15, right: 5, bottom: 35 },
  Galdric: { left: 55, top: 55, right: 5, bottom: 5 },
  Hollisk: { left: 5, top: 60, right: 55, bottom: 5 },
  Istrane: { left: 60, top: 80, right: 5, bottom: 5 },
  Esquell: { left: 60, top: 70, right: 5, bottom: 5 },
  Farrowin: { left: 60, top: 10, right: 5, bottom: 50 },
};
const HOSTILE = '<img src=x onerror="window.hacked=1">';
// The photo slideshow's working folder is given hostile captions and links
// before its book is written; the writer keeps a user's data file.
const BOSKIN_DATA = '<?xml version="1.0" encoding="utf-8"?><slides>'
  + '<properties imageAnimationSeconds="1" seconds="1" hideCaption="false" hideControl="false" hideLink="false"/>'
  + `<slide><title>${HOSTILE.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</title><description>&lt;b&gt;bold?&lt;/b&gt;</description>`
  + '<path>harbour.jpg</path><link target="_blank">javascript:window.hacked=2</link></slide>'
  + '<slide><title>Forest</title><description>Trees</description><path>forest.jpg</path><link target="_blank">https://example.org/forest</link></slide>'
  + '</slides>';
const ESQUELL_DATA = '<?xml version="1.0" encoding="utf-8"?><data><config color="violet" spectrum="9"/>'
  + '<item fname="a.mp3" title="&lt;i&gt;Night&lt;/i&gt; song"/><item fname="b.mp3" title="Day"/></data>';
const ISTRANE_DATA = '<?xml version="1.0" encoding="utf-8"?><Playlist><mp3><![CDATA[one.mp3]]></mp3><mp3><![CDATA[two & <three>.mp3]]></mp3></Playlist>';

describe('list widgets in the viewer', () => {
  let browser;
  const books = {};

  before(async () => {
    Object.assign(books, writeWidgetBooks('widget-players', Object.keys(WIDGETS), (save) => {
      for (const [name, file, text] of [['Boskin', 'Boskin-data.xml', BOSKIN_DATA], ['Istrane', 'Istrane.xml', ISTRANE_DATA],
        ['Esquell', 'Esquell.xml', ESQUELL_DATA]]) {
        fs.mkdirSync(path.join(save, name), { recursive: true });
        fs.writeFileSync(path.join(save, name, file), text);
      }
    }));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  const open = (name) => openWidgetBook(browser, books[name], WIDGETS[name]);

  async function done(page, shot) {
    await h.shot(page, shot);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }

  it('photo slideshow: hostile captions as text, bad links dropped, pictures change', async () => {
    const page = await open('Boskin');
    const slides = await page.$$eval('.sv-widget-photo', (nodes) => nodes.map((n) => ({
      title: n.querySelector('strong').textContent, description: n.querySelector('span').textContent,
      links: Array.from(n.querySelectorAll('a'), (a) => a.href), image: n.style.backgroundImage })));
    assert.equal(slides[0].title, '<img src=x onerror="window.hacked=1">');
    assert.equal(slides[0].description, '<b>bold?</b>');
    assert.deepEqual(slides[0].links, []);
    assert.deepEqual(slides[1].links, ['https://example.org/forest']);
    assert.match(slides[1].image, /files\/plugin\/forest\.jpg/);
    assert.ok(fs.existsSync(path.join(path.dirname(books.Boskin), 'files/plugin/forest.jpg')));
    assert.equal(await page.$$eval('.sv-widget img', (n) => n.length), 0);
    await page.waitForFunction(() => document.querySelector('.sv-widget').getAttribute('data-slide') === '2');
    // The pictures change by themselves every second, also between any two
    // looks from here: the click's own event records the picture before and after.
    await page.$eval('.sv-widget-control[aria-label="Next picture"]', (button) => {
      const widget = button.closest('.sv-widget');
      window.slidesAtClick = {};
      document.addEventListener('click', () => { window.slidesAtClick.before = widget.getAttribute('data-slide'); },
        { capture: true, once: true });
      button.addEventListener('click', () => { window.slidesAtClick.after = widget.getAttribute('data-slide'); }, { once: true });
    });
    await page.click('.sv-widget-control[aria-label="Next picture"]');
    const { before, after } = await page.evaluate(() => window.slidesAtClick);
    assert.equal(after, { 1: '2', 2: '1' }[before], `next picture after picture ${before}`);
    assert.equal(await page.evaluate(() => window.hacked), undefined);
    await done(page, 'widget-photos');
  });

  for (const [name, axis] of [['Corvath', 'm41'], ['Dennory', 'm42']]) {
    it(`news ticker ${name}: title line and news moving ${axis === 'm41' ? 'left' : 'up'}`, async () => {
      const page = await open(name);
      assert.equal(await page.textContent('.sv-widget-ticker-title'), 'Latest news');
      assert.deepEqual(await page.$$eval('.sv-widget-ticker-lines a', (a) => a.map((n) => [n.textContent, n.href])), [
        ['A new edition of the book is out', 'https://example.org/news/1'],
        ["Read the author's notes on chapter two", 'https://example.org/news/2'],
        ['Questions & answers from our readers', 'https://example.org/news/3']]);
      const { first, last } = await waitForTravel(page, '.sv-widget-ticker-lines', axis, 10);
      assert.ok(last < first - 10, `moved from ${first} to ${last}`);
      await done(page, `widget-${name.toLowerCase()}`);
    });
  }

  it('image banner: pictures follow each other with their transitions', async () => {
    const page = await open('Hollisk');
    assert.deepEqual(await page.$$eval('.sv-widget-slide', (n) => n.map((s) => s.className.split(' ')[1])),
      ['sv-widget-banner-fade', 'sv-widget-banner-slide', 'sv-widget-banner-fade']);
    await page.waitForFunction(() => window.slidesShown.includes('2'));
    assert.deepEqual((await page.evaluate(() => window.slidesShown)).slice(0, 2), ['1', '2']);
    await done(page, 'widget-banner');
  });

  it('MP3 playlist: names as text, playing only after the reader acts', async () => {
    const page = await open('Istrane');
    assert.deepEqual(await page.$$eval('.sv-widget-songs button', (b) => b.map((n) => n.textContent)), ['one.mp3', 'two & <three>.mp3']);
    assert.equal(await page.getAttribute('.sv-widget', 'data-song'), null);
    assert.equal(await page.$eval('.sv-widget audio', (a) => a.getAttribute('src')), null);
    await page.mouse.click(600, 400);
    await page.waitForFunction(() => document.querySelector('.sv-widget').getAttribute('data-song') === '1');
    assert.match(await page.$eval('.sv-widget audio', (a) => a.src), /files\/plugin\/one\.mp3$/);
    await page.click('.sv-widget-songs li:nth-child(2) button');
    assert.match(await page.$eval('.sv-widget audio', (a) => a.src), /files\/plugin\/two%20&%20%3Cthree%3E\.mp3$/);
    // The player's "cannot play" of a missing file is no page error.
    await done(page, 'widget-playlist');
  });

  it('video banner: a placeholder and a link, the embed only after a click', async () => {
    const page = await open('Galdric');
    assert.equal(await page.getAttribute('.sv-widget-video', 'data-embed'), 'https://www.youtube-nocookie.com/embed/M7lc1UVf-VE');
    assert.equal(await page.getAttribute('.sv-widget-video a', 'href'), 'https://www.youtube.com/watch?v=M7lc1UVf-VE');
    assert.equal(await page.$$eval('.sv-widget iframe', (n) => n.length), 0);
    await page.context().setOffline(true);
    await page.click('.sv-widget-video-play');
    assert.equal(await page.$$eval('.sv-widget iframe', (n) => n.length), 0);
    await page.context().setOffline(false);
    await page.click('.sv-widget-video-play');
    assert.equal(await page.getAttribute('.sv-widget iframe', 'src'), 'https://www.youtube-nocookie.com/embed/M7lc1UVf-VE?autoplay=1');
    await done(page, 'widget-video');
  });

  it('music player: its colour, at most six spectrum bars, titles as text', async () => {
    const page = await open('Esquell');
    assert.equal(await page.getAttribute('.sv-widget', 'data-colour'), 'violet');
    assert.equal(await page.$$eval('.sv-widget-spectrum span', (n) => n.length), 6);
    assert.deepEqual(await page.$$eval('.sv-widget-songs button', (b) => b.map((n) => n.textContent)), ['<i>Night</i> song', 'Day']);
    assert.equal(await page.$$eval('.sv-widget i', (n) => n.length), 0);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => document.querySelector('.sv-widget').getAttribute('data-song') === '1');
    assert.match(await page.$eval('.sv-widget audio', (a) => a.src), /files\/plugin\/a\.mp3$/);
    await done(page, 'widget-music');
  });

  it('news rotator: one item after the other, held under the mouse', async () => {
    const page = await open('Farrowin');
    assert.deepEqual(await page.$$eval('.sv-widget-rotator-item a', (a) => a.map((n) => n.textContent)),
      ['New chapter: working with ASN.1 structures', 'Reader questions & answers', 'The index is now searchable']);
    assert.ok(await page.$eval('.sv-widget', (n) => n.classList.contains('sv-widget-rotate-up')));
    await page.waitForFunction(() => document.querySelector('.sv-widget').getAttribute('data-slide') === '2');
    const box = await page.$eval('.sv-widget', (n) => { const r = n.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
    await page.mouse.move(box.x, box.y);
    // The item may have moved on before the mouse came: the one under the
    // mouse stays past the three seconds of its turn, and the next follows it.
    const held = await page.getAttribute('.sv-widget', 'data-slide');
    await page.waitForTimeout(4000);
    assert.equal(await page.getAttribute('.sv-widget', 'data-slide'), held);
    await page.mouse.move(5, 790);
    await page.waitForFunction((next) => document.querySelector('.sv-widget').getAttribute('data-slide') === next, String(held % 3 + 1));
    await done(page, 'widget-rotator');
  });
});
