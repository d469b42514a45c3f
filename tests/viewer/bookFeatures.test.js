'use strict';
// A book written from the manual with the features the design panel's
// editors make: its own menu, two share services and French beside English;
// and the extra toolbar icons as the book's script carries them.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writeStyledBook } = require('./support/styledBook');
const { writeFixtureBook } = require('./support/fixtureBook');
const { writeStoredZip } = require('./support/storedZip');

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

const PIXEL = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64');
const attribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

// An extra-icon list as the book's script carries it: a link icon, a page
// icon and a script icon, their picture in the book's files.
function iconsList(picture) {
  const item = (caption, type, content, target = '') =>
    `<item caption="${attribute(caption)}" file="${picture}" type="${type}" content="${attribute(content)}" target="${target}"/>`;
  return '<iconsList>' + item(HOSTILE, 1, 'https://example.org/extra?x=1&y=2', 'Blank')
    + item('Page seven', 0, '7') + item('Script', 2, 'alert(1)') + '</iconsList>';
}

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

  it('shows the extra icons with their pictures, links and pages', async () => {
    const root = path.join(h.OUT, 'features-icons-book');
    const iconBook = writeFixtureBook(root, {
      total: 12, pageImage: () => PIXEL, title: 'Icons', texts: [],
      config: `bookConfig.otherIconsConfig=${JSON.stringify(iconsList('../files/extfiles/icon.jpg'))};\n`,
    });
    fs.mkdirSync(path.join(root, 'files', 'extfiles'), { recursive: true });
    fs.writeFileSync(path.join(root, 'files', 'extfiles', 'icon.jpg'), PIXEL);
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(iconBook));
    await h.waitForPages(page, [1]);
    const link = page.locator('.sv-btn-extra-1');
    assert.equal(await link.getAttribute('aria-label'), HOSTILE);
    assert.equal(await link.getAttribute('href'), 'https://example.org/extra?x=1&y=2');
    assert.equal(await link.getAttribute('target'), '_blank');
    assert.ok(await page.$eval('.sv-btn-extra-1 img', (image) => image.complete && image.naturalWidth === 1), 'the picture loaded');
    // The script icon is left out.
    assert.equal(await page.locator('[data-action^="extra-"]').count(), 2);
    await page.click('.sv-btn-extra-2');
    await h.waitForPages(page, [6, 7]);
    await page.context().close();
  });

  it('shows extra icons and replaced toolbar pictures the book writer wrote from the editors\' files', async () => {
    const root = path.join(h.OUT, 'features-written-icons');
    const inputs = root + '-inputs';
    fs.rmSync(inputs, { recursive: true, force: true });
    fs.mkdirSync(inputs, { recursive: true });
    // The files the editors hand back: an icon list naming pictures anywhere on
    // the disk, and a zip of replaced toolbar pictures.
    const picture = path.join(inputs, 'my icon.png');
    fs.writeFileSync(picture, PIXEL);
    const item = (caption, type, content, target = '') =>
      `<item caption="${attribute(caption)}" file="${attribute(picture)}" type="${type}" content="${attribute(content)}" target="${target}"/>`;
    const list = path.join(inputs, 'iconsList');
    fs.writeFileSync(list, '<?xml version="1.0" encoding="UTF-8"?><iconsList>'
      + item(HOSTILE, 1, 'https://example.org/extra?x=1&y=2', 'Blank') + item('Page three', 0, '3')
      + item('Not followed', 1, 'javascript:alert(1)', 'Blank')
      + `<item caption="Gone" file="${attribute(path.join(inputs, 'gone.png'))}" type="0" content="2" target=""/>`
      + '</iconsList>');
    const zip = path.join(inputs, 'set.zip');
    writeStoredZip(zip, [{ name: 'search.png', data: PIXEL }, { name: 'deeper/Print.png', data: PIXEL },
      { name: 'unknown.png', data: PIXEL }]);

    const written = writeStyledBook(root, { otherIconsConfig: list, iconSwfResource: zip, enablePrint: 'Yes', PrintButtonVisible: 'Show' });
    const page = await h.newPage(browser);
    await page.goto(h.fileUrl(written));
    await h.waitForPages(page, [1]);

    const link = page.locator('.sv-btn-extra-1');
    assert.equal(await link.getAttribute('aria-label'), HOSTILE);
    assert.equal(await link.getAttribute('href'), 'https://example.org/extra?x=1&y=2');
    assert.ok(await page.$eval('.sv-btn-extra-1 img', (image) => image.complete && image.naturalWidth === 1), 'the copied picture loaded');
    assert.equal(await page.locator('.sv-btn-extra-1 b').count(), 0, 'the caption made no markup');
    // The script link and the icon without a picture are left out.
    assert.equal(await page.locator('[data-action^="extra-"]').count(), 2);
    await page.click('.sv-btn-extra-2');
    await h.waitForPages(page, [2, 3]);

    // The replaced pictures stand in for the drawn icons; the others stay drawn.
    const pictures = await page.$$eval('.sv-toolbar img.sv-picture[data-icon]', (images) =>
      images.map((image) => [image.getAttribute('data-icon'), image.complete && image.naturalWidth === 1]));
    assert.deepEqual(pictures.sort(), [['print', true], ['search', true]]);
    assert.equal(await page.locator('.sv-toolbar svg[data-icon="zoom-in"]').count(), 1);
    assert.ok(fs.existsSync(path.join(root, 'files', 'extfiles', 'toolbar-icons', 'print.png')));
    assert.ok(!fs.existsSync(path.join(root, 'files', 'extfiles', 'toolbar-icons', 'unknown.png')));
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
    assert.equal(await page.locator('[data-action^="extra-"]').count(), 0);
    await page.context().close();
  });
});
