'use strict';
// The page editor's own page in Chromium, with a stand-in for the program's
// connector that records what the page sends: drawing with the mouse, editing
// an item's values, undo and redo, and the save text.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');

const EDITOR = path.resolve(__dirname, '../../resources/AppFiles/PageEditor');
const MANUAL = '/usr/share/doc/libtasn1-doc/libtasn1.pdf';
const LINK = 'com.teskary.zidezido.pageeditor.TAnnoLink';

describe('page editor page', () => {
  let browser;
  let folder;
  let bookXML;
  let pageFiles;

  before(async () => {
    folder = path.join(h.OUT, 'page-editor');
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    for (const name of fs.readdirSync(EDITOR)) fs.copyFileSync(path.join(EDITOR, name), path.join(folder, name));
    execFileSync('pdftoppm', ['-r', '40', '-png', '-f', '1', '-l', '3', MANUAL, path.join(folder, 'page')]);
    const pages = fs.readdirSync(folder).filter((name) => /^page-\d+\.png$/.test(name)).sort();
    pageFiles = pages;
    bookXML = '<zidezido><pages width="612" height="792" start="2">'
      + pages.map((name, i) => `<page index="${i + 1}" src="${name}"/>`).join('')
      + '</pages><pagesAnnos><pageAnnos pageIndex="2"><anno annotype="' + LINK + '"><action triggerEventType="mouseDown" '
      + 'actionType="com.teskary.zidezido.pageeditor.TAnnoActionGotoPage"><pageIndex>3</pageIndex></action>'
      + '<location x="0.1" y="0.1" width="0.2" height="0.05"/></anno></pageAnnos></pagesAnnos></zidezido>';
    browser = await h.launch();
  });
  after(async () => { await browser.close(); });

  async function openEditor(xml = bookXML) {
    const page = await h.newPage(browser);
    // The connector as the web channel gives it: methods that call back with the answer.
    await page.addInitScript(() => {
      window.sent = [];
      const answer = (name) => (value, callback) => { window.sent.push([name, value]); if (callback) callback(''); };
      window.connector = { saveFlipPageEditorXML_: answer('save'), exitWithoutSave_: answer('exit'),
        haveReceiveSelectFiles_: answer('files'), onDeleteMultPages_: answer('delete'), onLoadEditorEnd_: answer('loaded'),
        openSelectInsertPage_: answer('insert'),
        // The program's table has no texts of its own here: the page stays in English.
        interfaceTexts_: (lines, callback) => callback('{}') };
    });
    await page.goto(h.fileUrl(path.join(folder, 'pageEditor.html')));
    assert.equal(await page.evaluate((text) => initBookXML(text, 'false', '', ''), xml), 3);
    return page;
  }

  it('draws a text box with the mouse, edits it, undoes and saves', async () => {
    const page = await openEditor();
    assert.deepEqual(await page.evaluate(() => window.sent), [['loaded', '']]);
    assert.equal(await page.inputValue('#pageNumber'), '2', 'it opens at the page the program asks for');
    assert.equal(await page.locator('.anno').count(), 1, "the page's link is there to edit");

    await page.keyboard.press('t');
    const stage = await page.locator('#stage').boundingBox();
    await page.mouse.move(stage.x + stage.width * 0.2, stage.y + stage.height * 0.5);
    await page.mouse.down();
    await page.mouse.move(stage.x + stage.width * 0.7, stage.y + stage.height * 0.6, { steps: 5 });
    await page.mouse.up();
    assert.equal(await page.locator('.anno-text.selected').count(), 1);
    await page.fill('#textInput', 'Drawn by hand');
    await page.locator('#textInput').blur();
    assert.equal(await page.textContent('.anno-text'), 'Drawn by hand');
    assert.equal(await page.evaluate(() => NotChange('A')), 0);
    await h.shot(page, 'page-editor-drawn');

    // Moving it by the mouse is one step of undo.
    const box = await page.locator('.anno-text').boundingBox();
    await page.mouse.move(box.x + 10, box.y + 10);
    await page.mouse.down();
    await page.mouse.move(box.x + 60, box.y + 40, { steps: 4 });
    await page.mouse.up();
    const moved = await page.locator('.anno-text').boundingBox();
    assert.ok(Math.abs(moved.x - box.x - 50) < 2 && Math.abs(moved.y - box.y - 30) < 2);
    await page.keyboard.press('Control+z');
    assert.ok(Math.abs((await page.locator('.anno-text').boundingBox()).x - box.x) < 1, 'undo puts it back');
    await page.keyboard.press('Control+z');
    assert.equal(await page.textContent('.anno-text'), 'Text', 'undo takes the text back');
    await page.keyboard.press('Control+Shift+z');
    assert.equal(await page.textContent('.anno-text'), 'Drawn by hand', 'redo brings it again');

    await page.keyboard.press('Control+s');
    const saved = await page.evaluate(() => window.sent.filter((call) => call[0] === 'save').map((call) => call[1]));
    assert.equal(saved.length, 1);
    const [xml, files] = saved[0].split('_$Split$_');
    assert.equal(files, '');
    const doc = await page.evaluate((text) => {
      const d = new DOMParser().parseFromString(text, 'application/xml');
      return Array.from(d.querySelectorAll('pageAnnos')).map((p) => [p.getAttribute('pageIndex'),
        Array.from(p.querySelectorAll('anno')).map((a) => a.getAttribute('annotype').split('.').pop()
          + ':' + (a.querySelector('text, pageIndex') || {}).textContent)]);
    }, xml);
    assert.deepEqual(doc, [['1', []], ['2', ['TAnnoLink:3', 'TAnnoText:Drawn by hand']], ['3', []]]);
    assert.equal(await page.evaluate(() => NotChange('A')), 1, 'nothing is unsaved after a save');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it("shows a link's target beside its box, never over the page's text", async () => {
    const page = await openEditor();
    const label = page.locator('.anno-page .label');
    assert.equal(await label.isVisible(), false, 'nothing covers the page while the link is not chosen');
    await page.click('.anno-page');
    assert.equal(await label.isVisible(), true);
    assert.equal(await label.textContent(), 'Page 3');
    const [box, tag] = [await page.locator('.anno-page').boundingBox(), await label.boundingBox()];
    assert.ok(tag.y + tag.height <= box.y + 1, `the label ${JSON.stringify(tag)} lies above the box ${JSON.stringify(box)}`);
    assert.ok(await label.evaluate((node) => node.scrollWidth <= node.clientWidth), 'the label is shown whole');
    await page.context().close();
  });

  it('inserts pages where the program put them and keeps what is not saved', async () => {
    const page = await openEditor();
    await page.evaluate(() => addAnnotation('text', 0.1, 0.8, 0.5, 0.1, { text: 'Not saved yet' }));
    assert.equal(await page.isEnabled('#insertPages'), true);
    await page.click('#insertPages');
    assert.deepEqual(await page.evaluate(() => window.sent.filter((call) => call[0] === 'insert')), [['insert', '2']],
      'the sheet opens at the page shown');
    // Two pages after page 2; the second brings a link of its own (to page 1).
    const brought = '<pagesAnnos><pageAnnos pageIndex="4"><anno annotype="' + LINK + '"><action triggerEventType="mouseDown" '
      + 'actionType="com.teskary.zidezido.pageeditor.TAnnoActionGotoPage"><pageIndex>1</pageIndex></action>'
      + '<location x="0.5" y="0.5" width="0.2" height="0.05"/></anno></pageAnnos></pagesAnnos>';
    const list = ['2', pageFiles[0], pageFiles[2]].join(';;');
    assert.equal(await page.evaluate(([l, xml]) => onMutilFilesSelected(l, xml), [list, brought]), 2);
    assert.equal(await page.textContent('#pageCount'), '5');
    assert.equal(await page.inputValue('#pageNumber'), '3', 'the first new page shows');
    await page.waitForFunction(() => document.getElementById('pageImage').complete);
    assert.ok(await page.evaluate(() => document.getElementById('pageImage').naturalWidth > 0), 'the new page is drawn');
    assert.equal(await page.evaluate(() => NotChange('A')), 0);

    await page.keyboard.press('Control+s');
    const saved = await page.evaluate(() => window.sent.filter((call) => call[0] === 'save').map((call) => call[1]));
    const doc = await page.evaluate((text) => {
      const d = new DOMParser().parseFromString(text, 'application/xml');
      return Array.from(d.querySelectorAll('pageAnnos')).map((p) => [p.getAttribute('pageIndex'),
        Array.from(p.querySelectorAll('anno')).map((a) => a.getAttribute('annotype').split('.').pop()
          + ':' + (a.querySelector('text, pageIndex') || {}).textContent)]);
    }, saved[0].split('_$Split$_')[0]);
    // Page 2's link to the old page 3 now goes to page 5, where that page went.
    assert.deepEqual(doc, [['1', []], ['2', ['TAnnoLink:5', 'TAnnoText:Not saved yet']], ['3', []], ['4', ['TAnnoLink:1']], ['5', []]]);
    await h.shot(page, 'page-editor-inserted');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('names a web link without an address instead of sending it', async () => {
    const page = await openEditor();
    await page.evaluate(() => addAnnotation('url', 0.1, 0.5, 0.3, 0.05, { url: 'javascript:alert(1)' }));
    await page.click('#saveExit');
    assert.match(await page.textContent('#status'), /http, https or mailto/);
    assert.deepEqual(await page.evaluate(() => window.sent.filter((call) => call[0] === 'save')), []);
    await page.fill('#urlInput', 'https://www.gnu.org/');
    await page.locator('#urlInput').blur();
    await page.click('#saveExit');
    const saved = await page.evaluate(() => window.sent.filter((call) => call[0] === 'save').map((call) => call[1]));
    assert.equal(saved.length, 1);
    assert.ok(saved[0].endsWith('_$Split$_EXIT'));
    assert.match(saved[0], /<url>https:\/\/www\.gnu\.org\/<\/url>/);
    await page.context().close();
  });

  it("saves a book whose PDF had an ftp link, and checks the address once the user types one", async () => {
    const ftp = 'ftp://ftp.example.org/pub/manual.tar.gz';
    const withFtp = bookXML.replace('</pageAnnos>', '<anno annotype="' + LINK + '"><action triggerEventType="mouseDown" '
      + 'actionType="com.teskary.zidezido.pageeditor.TAnnoActionOpenURL"><url>' + ftp + '</url></action>'
      + '<location x="0.1" y="0.3" width="0.2" height="0.05"/></anno></pageAnnos>');
    const page = await openEditor(withFtp);
    await page.evaluate(() => addAnnotation('text', 0.1, 0.8, 0.5, 0.1, { text: 'Beside the PDF link' }));
    await page.keyboard.press('Control+s');
    const saves = () => page.evaluate(() => window.sent.filter((call) => call[0] === 'save').map((call) => call[1]));
    assert.equal((await saves()).length, 1, await page.textContent('#status'));
    assert.ok((await saves())[0].includes('<url>' + ftp + '</url>'), 'the link goes back as the PDF had it');

    await page.click('.anno-url');
    await page.fill('#urlInput', 'ftp://ftp.example.org/other');
    await page.locator('#urlInput').blur();
    await page.keyboard.press('Control+s');
    assert.match(await page.textContent('#status'), /http, https or mailto/);
    assert.equal((await saves()).length, 1, 'a typed ftp address is not sent');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
