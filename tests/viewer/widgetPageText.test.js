'use strict';
// The scrolling text's settings page keeps the text exactly as typed, and
// every page gives the window's preview its data without asking the user
// anything.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./support/harness');
const { openSettingsPage, loadData, save } = require('./support/settingsPage');

const TYPED = '  Chapter one\n\n\tbegins <here> & "there" ]]> on\n\n\n  the last line  ';

// The text of the file's CDATA sections, as a reader joins them.
function cdataText(xml) {
  return Array.from(xml.matchAll(/<!\[CDATA\[([\s\S]*?)\]\]>/g), (match) => match[1]).join('');
}

describe('scrolling text page and the preview data', () => {
  let browser;
  before(async () => { browser = await h.launch(); });
  after(async () => { if (browser) await browser.close(); });

  it('writes the whole text as typed, in one content element', async () => {
    const page = await openSettingsPage(browser, 'Jorvale');
    await loadData(page, '<playlist><content><![CDATA[first]]></content><content><![CDATA[second\n  line]]></content></playlist>');
    assert.equal(await page.inputValue('#txtCaptionView'), 'second\n  line', 'the last text is shown');
    await page.fill('#txtCaptionView', '');
    await page.locator('#txtCaptionView').pressSequentially(TYPED.replace(/\t/g, ' '));
    const typed = TYPED.replace(/\t/g, ' ');
    const xml = await save(page);
    assert.equal(xml, '<?xml version="1.0" encoding="utf-8"?>\n<playlist><content>'
      + '<![CDATA[  Chapter one\n\n begins <here> & "there" ]]]]><![CDATA[> on\n\n\n  the last line  ]]></content></playlist>\n');
    assert.equal(cdataText(xml), typed);
    // Read back, it is the same text.
    await loadData(page, xml);
    assert.equal(await page.inputValue('#txtCaptionView'), typed);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('hides Modify while there is no text, and Modify saves through the window', async () => {
    const page = await openSettingsPage(browser, 'Jorvale');
    await loadData(page, '<playlist><content><![CDATA[Hello]]></content></playlist>');
    assert.equal(await page.isVisible('#btnModify'), true);
    assert.equal(await page.isEnabled('#btnModify'), true);
    await page.fill('#txtCaptionView', '');
    assert.equal(await page.isVisible('#btnModify'), false);
    assert.equal(await page.isEnabled('#btnModify'), false);
    await page.locator('#txtCaptionView').pressSequentially('New text');
    assert.equal(await page.isVisible('#btnModify'), true);
    await page.click('#btnModify');
    await h.waitUntil(() => (page.saved || []).length === 1, 'the page saved');
    assert.equal(cdataText(page.saved[0]), 'New text');
    // An empty text still makes a file: one empty section.
    await page.fill('#txtCaptionView', '');
    assert.equal(await save(page), '<?xml version="1.0" encoding="utf-8"?>\n<playlist><content><![CDATA[]]></content></playlist>\n');
    await page.context().close();
  });

  it("gives the preview the page's data without asking about links", async () => {
    const page = await openSettingsPage(browser, 'Boskin');
    await loadData(page, '<slides><properties seconds="4"/><slide><path>a.jpg</path><title>A</title>'
      + '<description>d</description><link>example.org/no-scheme</link></slide></slides>');
    const preview = await page.evaluate(() => previewData());
    assert.deepEqual(page.dialogs, [], 'nothing is asked');
    assert.match(preview, /<link[^>]*>example\.org\/no-scheme<\/link>/, 'the rows stay as they are');
    // Saving asks, as before.
    page.answers = [false];
    const saved = await save(page);
    assert.equal(page.dialogs.length, 1);
    assert.equal(saved, preview);
    await page.context().close();
  });
});
