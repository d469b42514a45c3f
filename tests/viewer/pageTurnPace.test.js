'use strict';
// A page turn with the processor slowed, on a book written from a PDF: by key
// each way and by a drag, the leaf is drawn frame after frame and the turn
// ends on the next spread. How many frames a second it gets depends on how
// busy the machine is: that goal is checked by the benchmark
// (bench/viewer/turn-pace sets SV_VIEWER_TIMING), on the best of a few rounds,
// and only reported here.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');
const { openPage, turnedTo, bookBox, watchLeafFrames, leafFrames, framesPerSecond } = require('./support/turning');

describe('page turn pace', () => {
  let browser;
  let index;

  before(async () => {
    // The benchmark may ask for pages rendered at another import quality level.
    const level = process.env.SV_VIEWER_PACE_QUALITY_LEVEL;
    index = writePdfBook(path.join(h.OUT, 'turn-pace-book'), { qualityLevel: level === undefined ? null : Number(level) });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  // Frames per second while the leaf moves, from the page's own frame times
  // over a turn by key each way and one by a drag. Targets: 50 on a desktop,
  // 45 with the processor slowed four times. Chromium runs headless without a
  // GPU, so the best of up to five rounds counts and it must reach 70% of the
  // target.
  const paces = [
    { slowdown: 1, target: 50 },
    { slowdown: 4, target: 45 },
  ];
  for (const pace of paces) {
    it(`turns smoothly with the processor slowed ${pace.slowdown} times`, async (t) => {
      const timed = Boolean(process.env.SV_VIEWER_TIMING);
      const page = await openPage(browser, h.fileUrl(index) + '#page=10', [10, 11]);
      const box = await bookBox(page);
      await watchLeafFrames(page);
      // The first turn of a page wakes the page-turn sound; that is not the turn's work.
      await page.keyboard.press('ArrowRight');
      await turnedTo(page, [12, 13]);
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: pace.slowdown });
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
      const turns = { 'by key forward': forward, 'by key back': backward, 'by a drag': drag };
      let best = 0;
      for (let round = 1; round <= (timed ? 5 : 1) && best < pace.target; round++) {
        const rates = [];
        for (const [name, act] of Object.entries(turns)) {
          const times = await leafFrames(page, act);
          assert.ok(times.length > 0, `${name}: the leaf is drawn`);
          assert.ok(times.every((time, i) => i === 0 || time > times[i - 1]), `${name}: frame after frame`);
          rates.push(framesPerSecond(times));
        }
        await backward();
        const mean = rates.reduce((sum, rate) => sum + rate, 0) / rates.length;
        t.diagnostic(`round ${round}: ${rates.map((rate) => rate.toFixed(1)).join(', ')}; mean ${mean.toFixed(1)} frames per second`);
        best = Math.max(best, mean);
      }
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      assert.deepEqual(page.errors, []);
      await page.context().close();
      if (timed) assert.ok(best >= pace.target * 0.7, `${best.toFixed(1)} frames per second at best (target ${pace.target})`);
    });
  }
});
