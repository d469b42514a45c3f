'use strict';
// Opens a written book's index page in headless Chromium as a reader does and
// prints what the viewer shows: node openBook.js INDEX.html|URL [SCREENSHOT.png]
// Output: one line of JSON {pages, errors, url, title, placeholders}
// (placeholders: the shown page still holds an unfilled "${" key); exit
// status 1 when the viewer showed no page.
const h = require('./harness');

(async () => {
  const [index, screenshot] = process.argv.slice(2);
  const browser = await h.launch();
  try {
    const page = await h.newPage(browser);
    await page.goto(/^https?:\/\//.test(index) ? index : h.fileUrl(index));
    // The desktop start page may hand over to the HTML5 viewer first.
    await page.waitForSelector('.sv-book > .sv-page img');
    await h.waitForPages(page, [1]);
    const pages = await h.shownPages(page);
    if (screenshot) await page.screenshot({ path: screenshot });
    const title = await page.title();
    const placeholders = (await page.content()).includes('${');
    console.log(JSON.stringify({ pages, errors: page.errors, url: page.url(), title, placeholders }));
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});
