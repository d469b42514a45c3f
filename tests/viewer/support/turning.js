'use strict';
// What the page-turn tests share: a page that plays its animations, and
// waiting for a turn to end.
const h = require('./harness');

async function openPage(browser, url, pages, options = {}) {
  const page = await h.newPage(browser, { reducedMotion: 'no-preference', ...options });
  await page.goto(url);
  await h.waitForPages(page, pages);
  return page;
}

// Lets the page draw what it was last asked for: a pointer's move is drawn
// in the next frame, which a busy machine may be slow to give.
function settle(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Waits for a turn to end on `pages` (mid-turn, the page below already shows).
async function turnedTo(page, pages) {
  await page.waitForSelector('.sv-leaf', { state: 'detached' });
  await h.waitForPages(page, pages);
}

// The book's box once it stands still: a cover alone moves to the middle.
async function bookBox(page) {
  await page.evaluate(() => Promise.all(document.querySelector('.sv-book').getAnimations().map((motion) => motion.finished)));
  return page.locator('.sv-book').boundingBox();
}

// From now on the page keeps the times of the frames it draws while a leaf
// moves, for leafFrames.
function watchLeafFrames(page) {
  return page.evaluate(() => {
    window.frameTimes = [];
    const tick = (time) => {
      if (document.querySelector('.sv-leaf')) window.frameTimes.push(time);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// The times of the frames a leaf moved in while `act` ran (see watchLeafFrames).
async function leafFrames(page, act) {
  await page.evaluate(() => { window.frameTimes = []; });
  await act();
  return page.evaluate(() => window.frameTimes);
}

const framesPerSecond = (times) => (times.length - 1) * 1000 / (times[times.length - 1] - times[0]);

module.exports = { openPage, turnedTo, bookBox, settle, watchLeafFrames, leafFrames, framesPerSecond };
