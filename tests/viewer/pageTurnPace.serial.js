'use strict';
// How smoothly a page turns, on a book written from a PDF. Frame rates mean
// little while other browsers work beside them, so this file is not among the
// ones `node --test tests/viewer/` finds: CTest runs it alone (viewer_turn_pace),
// or run `node --test tests/viewer/pageTurnPace.serial.js`.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');
const { openPage, turnedTo, bookBox } = require('./support/turning');

describe('page turn pace', () => {
  let browser;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'turn-pace-book'));
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  // Frames per second while the leaf moves, from the page's own frame times
  // over a turn by key each way and one by a drag. Targets: 50 on a desktop,
  // 45 with the processor slowed four times. Chromium runs headless without a
  // GPU on a machine shared with other work, so the best of up to five rounds
  // counts and it must reach 70% of the target.
  const paces = [
    { slowdown: 1, target: 50 },
    { slowdown: 4, target: 45 },
  ];
  for (const pace of paces) {
    it(`keeps a turn smooth with the processor slowed ${pace.slowdown} times`, async (t) => {
      const page = await openPage(browser, h.fileUrl(index) + '#page=10', [10, 11]);
      const box = await bookBox(page);
      await page.evaluate(() => {
        window.frameTimes = [];
        const tick = (time) => {
          if (document.querySelector('.sv-leaf')) window.frameTimes.push(time);
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
      // The first turn of a page wakes the page-turn sound; that is not the turn's work.
      await page.keyboard.press('ArrowRight');
      await turnedTo(page, [12, 13]);
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: pace.slowdown });
      const framesPerSecond = async (act) => {
        await page.evaluate(() => { window.frameTimes = []; });
        await act();
        const times = await page.evaluate(() => window.frameTimes);
        return (times.length - 1) * 1000 / (times[times.length - 1] - times[0]);
      };
      const forward = async () => {
        await page.keyboard.press('ArrowRight');
        await turnedTo(page, [14, 15]);
      };
      const backward = async () => {
        await page.keyboard.press('ArrowLeft');
        await turnedTo(page, [12, 13]);
      };
      const drag = async () => {
        await page.mouse.move(box.x + box.width - 4, box.y + box.height - 4);
        await page.mouse.down();
        await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.7, { steps: 40 });
        await page.mouse.up();
        await turnedTo(page, [14, 15]);
      };
      let best = 0;
      for (let round = 1; round <= 5 && best < pace.target; round++) {
        const rates = [await framesPerSecond(forward), await framesPerSecond(backward), await framesPerSecond(drag)];
        await backward();
        const mean = rates.reduce((sum, rate) => sum + rate, 0) / rates.length;
        t.diagnostic(`round ${round}: ${rates.map((rate) => rate.toFixed(1)).join(', ')}; mean ${mean.toFixed(1)} frames per second`);
        best = Math.max(best, mean);
      }
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      assert.ok(best >= pace.target * 0.7, `${best.toFixed(1)} frames per second at best (target ${pace.target})`);
      await page.context().close();
    });
  }
});
