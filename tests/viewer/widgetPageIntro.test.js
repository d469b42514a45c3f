'use strict';
// The intro slideshow's settings page: slides and their captions edited in
// two tables, written back as the widget's data file with the root's
// attributes and the styles kept and every slide built from the template.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./support/harness');
const fs = require('node:fs');
const path = require('node:path');
const { openSettingsPage, loadData, save, shape, PLUGINS } = require('./support/settingsPage');

const caption = (style, align, text, size, colour) =>
  `<text set_animation_style="${style}" Align="${align}" In_Time="2" Stay_Time="5" Text_Align="1" `
  + `Text_Animation_LetterByLetter="1" Animation_Start_Direction="3" Extra="kept">`
  + `<text><![CDATA[<b><font size="${size}" color="${colour}">${text}</font></b>]]></text></text>`;
const DATA = '<?xml version="1.0" encoding="utf-8"?><main width="640" mode="auto">'
  + '<define_animation_Style><style Name="fade"/><style Name="swing" speed="2"/></define_animation_Style><data>'
  + `<slide Background_image="intro_asset/a.jpg" Transition="cut">${caption('fade', 'TL', 'One', 12, '#112233')}${caption('swing', 'C', 'Two', 14, '#445566')}</slide>`
  + `<slide Background_image="intro_asset/b.jpg" Transition="cut">${caption('fade', 'BR', 'Three', 20, '#FFFFFF')}`
  + `${caption('swing', 'CL', 'Four &amp;amp; more', 22, '#000000')}${caption('fade', 'TC', 'Five', 30, '#ABCDEF')}</slide>`
  + '</data></main>';

describe('intro slideshow settings page', () => {
  let browser;
  before(async () => { browser = await h.launch(); });
  after(async () => { if (browser) await browser.close(); });

  const rows = (page, table) => page.$$eval(`#${table} tbody tr`, (trs) => trs.map((tr) => tr.cells[0].textContent));
  const choose = (page, table, index) => page.click(`#${table} tbody tr[data-row="${index}"]`);

  it('reads slides and captions and writes the same file back', async () => {
    const page = await openSettingsPage(browser, 'Arvelle');
    await loadData(page, DATA);
    assert.deepEqual(await rows(page, 'slides'), ['intro_asset/a.jpg', 'intro_asset/b.jpg']);
    await choose(page, 'slides', 1);
    assert.deepEqual(await rows(page, 'captions'), ['Three', 'Four &amp; more', 'Five']);
    await choose(page, 'captions', 1);
    assert.equal(await page.inputValue('#txtCaption'), 'Four &amp; more');
    assert.equal(await page.$eval('#comAlign', (s) => s.selectedIndex), 3);
    assert.equal(await page.$eval('#comStyle', (s) => s.value), 'swing');
    assert.deepEqual(await shape(page, await save(page)), await shape(page, DATA));
    // The window hands the bundle's table in; the page shows its words.
    const german = JSON.parse(fs.readFileSync(path.join(PLUGINS, 'Arvelle.bundle/Contents/Resources/de.lproj/PluginLocale.json')));
    await page.evaluate((table) => window.loadStrings(table), german);
    assert.equal(await page.textContent('#btnAdd'), 'Hinzufügen');
    assert.equal(await page.textContent('#captions th:nth-child(2)'), 'Größe');
    await page.fill('#txtCaption', '');
    await page.click('#btnContentAdd');
    assert.equal(page.dialogs.pop(), 'Achtung:\nDer Text ist leer, bitte zuerst einen Text eingeben!');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('adds, replaces, reorders and removes slides, releasing a picture only with its last slide', async () => {
    const page = await openSettingsPage(browser, 'Arvelle');
    await loadData(page, DATA);
    page.picks = ['intro_asset/new.jpg', 'intro_asset/a.jpg', 'top.jpg'];
    // With the second slide chosen the new one becomes the second.
    await choose(page, 'slides', 1);
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#slides tbody tr').length === 3);
    assert.deepEqual(await rows(page, 'slides'), ['intro_asset/a.jpg', 'intro_asset/new.jpg', 'intro_asset/b.jpg']);
    // With none chosen it goes last and is chosen.
    await page.click('#slides thead');
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#slides tbody tr').length === 4);
    assert.equal(await page.$eval('#slides tr.chosen', (tr) => tr.dataset.row), '3');
    // The last slide shares its picture with the first: removing it keeps the file.
    await page.click('#btnRemove');
    assert.deepEqual(page.released.pop(), { file: 'intro_asset/a.jpg', inUse: ['intro_asset/a.jpg', 'intro_asset/new.jpg', 'intro_asset/b.jpg'] });
    assert.equal(await page.$eval('#slides tr.chosen', (tr) => tr.dataset.row), '2');
    // Reordering, then replacing the chosen slide's picture.
    await page.click('#btnUp');
    assert.deepEqual(await rows(page, 'slides'), ['intro_asset/a.jpg', 'intro_asset/b.jpg', 'intro_asset/new.jpg']);
    await page.click('#btnBrowse');
    await page.waitForFunction(() => document.querySelector('#txtFileName').value === 'top.jpg');
    assert.deepEqual(page.released.pop(), { file: 'intro_asset/b.jpg', inUse: ['intro_asset/a.jpg', 'top.jpg', 'intro_asset/new.jpg'] });
    const saved = await shape(page, await save(page));
    const slides = saved.children[1].children;
    assert.deepEqual(slides.map((s) => s.attributes), [
      [['Background_image', 'intro_asset/a.jpg'], ['Transition', 'cut']],
      [['Background_image', 'top.jpg'], ['Transition', 'cut']],
      [['Background_image', 'intro_asset/new.jpg'], ['Transition', 'cut']]]);
    // The moved slide kept its three captions.
    assert.equal(slides[1].children.length, 3);
    assert.equal(slides[2].children.length, 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('keeps a hostile caption as text, refuses an empty one and asks about a large size', async () => {
    const page = await openSettingsPage(browser, 'Arvelle');
    await loadData(page, DATA);
    await choose(page, 'slides', 0);
    await page.click('#btnContentAdd');
    assert.match(page.dialogs.pop(), /Warming:\nThe caption is null/);
    assert.equal((await rows(page, 'captions')).length, 2);

    const hostile = '<img src=x onerror=alert(1)> & ]]> "quoted"';
    await page.fill('#txtCaption', hostile);
    await page.$eval('#btnTextColor', (input) => { input.value = '#ff0000'; });
    await page.click('#btnContentAdd');
    assert.equal((await rows(page, 'captions')).length, 3);
    await choose(page, 'captions', 2);
    // A size of 70 asks; NO leaves the largest recommended size.
    page.answers = [false];
    await page.fill('#txtTextSize', '70');
    assert.match(page.dialogs.pop(), /text size range 10-60/);
    assert.equal(await page.inputValue('#txtTextSize'), '60');

    const xml = await save(page);
    const again = await openSettingsPage(browser, 'Arvelle');
    await loadData(again, xml);
    await choose(again, 'slides', 0);
    await choose(again, 'captions', 2);
    assert.equal(await again.inputValue('#txtCaption'), hostile);
    assert.equal(await again.inputValue('#txtTextSize'), '60');
    assert.equal(await again.$eval('#btnTextColor', (i) => i.value), '#ff0000');
    const written = (await shape(again, xml)).children[1].children[0].children[2];
    assert.equal(written.attributes.find(([n]) => n === 'Extra')[1], 'kept');
    assert.ok(written.children[0].cdata);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(again.errors, []);
    await page.context().close();
    await again.context().close();
  });
});
