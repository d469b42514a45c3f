'use strict';
// A book written from the manual with the features the design panel's
// editors make: its own menu, two share services and French beside English.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./support/harness');
const { writeStyledBook } = require('./support/styledBook');

// A caption that tries to end the CDATA section, the script and the markup.
const HOSTILE = '</script><b onclick="x()">"Go" ]]> 5</b>';
const cdata = (text) => '<![CDATA[' + text.split(']]>').join(']]]]><![CDATA[>') + ']]>';

const MENU = '<menus>'
  + `<menu><title>${cdata(HOSTILE)}</title><action><goToPage>5</goToPage></action></menu>`
  + `<menu><title>${cdata('Our site')}</title><action><url>https://example.org/menu?a=1&amp;b=2</url></action></menu>`
  + `<menu><title>${cdata('Share it')}</title><action><share/></action></menu>`
  + `<menu><title>${cdata('Not followed')}</title><action><url>javascript:alert(1)</url></action></menu>`
  + '</menus>';
const SHARES = '<r>'
  + `<i><t>${cdata('Mail <it>')}</t><u>mailto:?subject=\${title}&amp;body=\${url}</u><c></c></i>`
  + `<i><t>${cdata('Board')}</t><u>https://board.example/post?u=\${url}</u><c></c></i>`
  + '</r>';

describe('book features from the design panel', () => {
  let browser;
  let index;

  before(async () => {
    index = writeStyledBook(path.join(h.OUT, 'features-book'), { flashMenu: MENU, shareLinksIcon: SHARES },
      ['--languages', 'English;French']);
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  async function open() {
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    return page;
  }

  it('shows the book menu with captions as text and runs its actions', async () => {
    const page = await open();
    await page.click('.sv-btn-bookmenu');
    const entries = await page.$$eval('.sv-book-menu [role="menuitem"]', (items) =>
      items.map((item) => [item.textContent, item.getAttribute('data-action'), item.getAttribute('href')]));
    assert.deepEqual(entries, [
      [HOSTILE, 'goToPage', null],
      ['Our site', 'url', 'https://example.org/menu?a=1&b=2'],
      ['Share it', 'share', null],
    ]);
    assert.equal(await page.locator('.sv-book-menu b').count(), 0, 'the caption made no markup');
    await page.click('.sv-book-menu [data-action="goToPage"]');
    await h.waitForPages(page, [4, 5]);

    await page.click('.sv-btn-bookmenu');
    await page.click('.sv-book-menu [data-action="share"]');
    await page.locator('.sv-share').waitFor();
    const shares = await page.$$eval('.sv-share a', (links) => links.map((link) => [link.textContent, link.href]));
    assert.equal(shares.length, 2);
    assert.equal(shares[0][0], 'Mail <it>');
    assert.ok(shares[0][1].startsWith('mailto:?subject='), shares[0][1]);
    assert.ok(shares[1][1].startsWith('https://board.example/post?u=' + encodeURIComponent('file://')), shares[1][1]);
    await page.context().close();
  });

  it('offers French as the second language and opens the book in it', async () => {
    const page = await open();
    await page.click('.sv-btn-language');
    const names = await page.$$eval('.sv-menu [role="menuitemradio"]', (items) => items.map((item) => item.textContent));
    assert.deepEqual(names, ['English', 'French']);
    await page.click('.sv-menu [role="menuitemradio"]:has-text("French")');
    await page.waitForFunction(() => document.querySelector('.sv-btn-share') && document.querySelector('.sv-btn-share').getAttribute('aria-label') === 'Partager');
    // The book menu comes along in the other language.
    assert.equal(await page.locator('.sv-btn-bookmenu').count(), 1);
    await page.context().close();
  });

  it('looks as before without a menu', async () => {
    const plain = writeStyledBook(path.join(h.OUT, 'features-plain-book'), {});
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(plain));
    await h.waitForPages(page, [1]);
    assert.equal(await page.locator('.sv-btn-bookmenu').count(), 0);
    await page.context().close();
  });
});
