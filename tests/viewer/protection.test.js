'use strict';
// A password-protected book: the open pages show at once, the later ones only
// after the right password, deciphered in the browser.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');

const PASSWORD = 'Wörter-7 geheim';

describe('single-password book', () => {
  let browser;
  let index;

  before(async () => {
    index = writePdfBook(path.join(h.OUT, 'protected-book'), { password: PASSWORD, openPages: 2 });
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  it('asks for the password, refuses a wrong one and opens page 3 with the right one', async () => {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    await page.click('.sv-btn-next');
    const dialog = page.locator('.sv-dialog');
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /casual/);
    assert.equal(await page.locator('.sv-page[data-page="3"] img[src]').count(), 0, 'no image before unlocking');
    await h.shot(page, 'protected-1-prompt');

    for (const wrong of ['', 'wörter-7 geheim', PASSWORD + ' ']) {
      await page.fill('.sv-dialog input[type=password]', wrong);
      await page.click('.sv-dialog .sv-ok');
      await page.waitForFunction(() => document.querySelector('.sv-dialog .sv-error').textContent.length > 0);
      assert.equal(await dialog.count(), 1, `"${wrong}" is refused`);
      await page.$eval('.sv-dialog .sv-error', (node) => { node.textContent = ''; });
    }
    await h.shot(page, 'protected-2-wrong');

    await page.fill('.sv-dialog input[type=password]', PASSWORD);
    await page.click('.sv-dialog .sv-ok');
    await dialog.waitFor({ state: 'detached' });
    await h.waitForPages(page, [2, 3]);
    const source = await page.$eval('.sv-page[data-page="3"] img', (image) => image.src);
    assert.match(source, /^blob:/);
    await h.shot(page, 'protected-3-open');

    // Later protected pages open with the same key, in the zoomed view too.
    await page.click('.sv-btn-next');
    await h.waitForPages(page, [4, 5]);
    await page.click('.sv-btn-zoom-in');
    await page.waitForFunction(() => {
      const images = Array.from(document.querySelectorAll('.sv-zoom .sv-page-image'));
      return images.length === 2 && images.every((image) => image.src.startsWith('blob:') && image.complete && image.naturalWidth > 0);
    });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
