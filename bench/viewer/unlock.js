'use strict';
// How long a reader waits after typing the password of a protected book: the
// key is drawn from the password by a deliberately slow function, in the
// browser's own cipher where the page has one and in the viewer's own code
// where it has none (a book opened from a file, or over plain http from
// another host). Measured with the processor slowed four times, as a phone's.
// Prints figures only; bench/viewer/unlock runs it.
const path = require('node:path');
const h = require('../../tests/viewer/support/harness');
const { writePdfBook } = require('../../tests/viewer/support/pdfBook');

const PASSWORD = 'Wörter-7 geheim';
const USERS = { ann: 'Ann pass 4711', bob: 'bob-0815', carl: 'carl 3' };
const RUNS = Number(process.env.SV_BENCH_RUNS || 5);
const THROTTLE = 4;

async function unlockOnce(browser, index, { withWebCrypto, user, password }) {
  const page = await h.newPage(browser);
  if (!withWebCrypto) await page.addInitScript(() => { Object.defineProperty(window.crypto, 'subtle', { value: undefined }); });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  await page.goto(h.fileUrl(index) + '#page=3');
  await page.locator('.sv-dialog').waitFor();
  if (user) await page.fill('.sv-dialog input[name=user]', user);
  await page.fill('.sv-dialog input[type=password]', password);
  const ms = await page.evaluate(() => new Promise((resolve) => {
    const start = performance.now();
    new MutationObserver((changes, observer) => {
      if (document.querySelector('.sv-dialog')) return;
      observer.disconnect();
      resolve(performance.now() - start);
    }).observe(document.getElementById('sv-app'), { childList: true });
    document.querySelector('.sv-dialog .sv-ok').click();
  }));
  await page.context().close();
  return ms;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms, worst ${sorted[sorted.length - 1].toFixed(0)} ms`;
}

(async () => {
  const books = [
    { name: 'one password', index: writePdfBook(path.join(h.OUT, 'unlock-bench-single'), { password: PASSWORD, openPages: 2 }), password: PASSWORD },
    { name: 'a list of three readers (the last one)', index: writePdfBook(path.join(h.OUT, 'unlock-bench-users'), { users: USERS, openPages: 2 }), user: 'carl', password: USERS.carl },
  ];
  const browser = await h.launch();
  try {
    for (const book of books) {
      for (const withWebCrypto of [true, false]) {
        const times = [];
        for (let run = 0; run < RUNS; run++) times.push(await unlockOnce(browser, book.index, { ...book, withWebCrypto }));
        console.log(`${book.name}, ${withWebCrypto ? 'browser cipher' : "viewer's own code"}, CPU ${THROTTLE}x slower: ${summary(times)}`);
      }
    }
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
