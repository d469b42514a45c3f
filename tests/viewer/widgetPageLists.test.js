'use strict';
// The settings pages of the list widgets: each reads its data file, is
// edited as a user would, and writes the file back in the widget's shape
// with the values cleaned as the widget wants them.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./support/harness');
const { openSettingsPage, loadData, save, shape } = require('./support/settingsPage');

const rows = (page) => page.$$eval('#list tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
const choose = (page, index) => page.click(`#list tbody tr[data-row="${index}"]`);
const parse = (page, xml) => shape(page, xml);

describe('list widget settings pages', () => {
  let browser;
  before(async () => { browser = await h.launch(); });
  after(async () => { if (browser) await browser.close(); });

  async function open(name, data, second) {
    const page = await openSettingsPage(browser, name);
    await loadData(page, data, second);
    return page;
  }
  async function close(page) {
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }

  it('MP3 playlist: file names in CDATA, other elements dropped, typed names kept', async () => {
    const page = await open('Istrane', '<Playlist><mp3><![CDATA[Rock & <Roll>.mp3]]></mp3><note>x</note><mp3>b.mp3</mp3></Playlist>');
    assert.deepEqual(await rows(page), [['Rock & <Roll>.mp3'], ['b.mp3']]);
    await choose(page, 1);
    await page.fill('#txtFileName', 'renamed.mp3');
    page.picks = ['c.mp3', 'b2.mp3'];
    await page.click('#list thead');
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#list tbody tr').length === 3);
    const saved = await parse(page, await save(page));
    assert.equal(saved.name, 'Playlist');
    assert.deepEqual(saved.children.map((c) => [c.name, c.text, c.cdata]),
      [['mp3', 'Rock & <Roll>.mp3', true], ['mp3', 'renamed.mp3', true], ['mp3', 'c.mp3', true]]);
    // Browsing replaces the entry's file and releases the old one.
    await page.click('#btnBrowse');
    await page.waitForFunction(() => document.querySelector('#txtFileName').value === 'b2.mp3');
    assert.deepEqual(page.released.pop(), { file: 'c.mp3', inUse: ['Rock & <Roll>.mp3', 'renamed.mp3', 'b2.mp3'] });
    for (let i = 0; i < 3; ++i) {
      await choose(page, 0);
      await page.click('#btnRemove');
    }
    assert.deepEqual(await parse(page, await save(page)), { name: 'Playlist', attributes: [], cdata: false, text: '', children: [] });
    await close(page);
  });

  it('image banner: empty captions, transitions for the row chosen last, shared pictures', async () => {
    const data = '<banner><slide><caption>Old words</caption><image><![CDATA[my <pic> & co.jpg]]></image>'
      + '<transition><![CDATA[Slide]]></transition></slide><item><image>b.jpg</image><transition>Zoom</transition></item>'
      + '<slide><caption/><image>c.jpg</image><transition>Fade</transition></slide></banner>';
    const page = await open('Hollisk', data);
    assert.deepEqual(await rows(page), [['my <pic> & co.jpg', 'Slide'], ['b.jpg', 'Zoom'], ['c.jpg', 'Fade']]);
    // No row ever chosen: the transition only waits for the next Add.
    await page.selectOption('#comTransition', 'Wipe');
    assert.deepEqual((await rows(page)).map((r) => r[1]), ['Slide', 'Zoom', 'Fade']);
    // Chosen, then the list clicked empty: the row chosen last still changes.
    await choose(page, 1);
    await page.click('#list thead');
    await page.selectOption('#comTransition', 'Fade');
    assert.equal((await rows(page))[1][1], 'Fade');
    // Removing the chosen middle row chooses the one that took its place; the name shown stays.
    await choose(page, 1);
    await page.click('#btnRemove');
    assert.equal(await page.$eval('#list tr.chosen', (tr) => tr.dataset.row), '1');
    assert.equal(await page.inputValue('#txtFilePath'), 'b.jpg');
    assert.deepEqual(page.released.pop(), { file: 'b.jpg', inUse: ['my <pic> & co.jpg', 'c.jpg'] });
    // The same picture twice: two rows, one file, kept while a row uses it.
    page.picks = ['c.jpg'];
    await page.click('#list thead');
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#list tbody tr').length === 3);
    await page.click('#btnRemove');
    assert.deepEqual(page.released.pop(), { file: 'c.jpg', inUse: ['my <pic> & co.jpg', 'c.jpg'] });
    await page.click('#btnAdd');
    page.picks = ['c.jpg'];
    await page.click('#list thead');
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#list tbody tr').length === 3);
    const saved = await parse(page, await save(page));
    assert.equal(saved.name, 'banner');
    assert.deepEqual(saved.children.map((s) => [s.name, ...s.children.map((c) => `${c.name}=${c.text}${c.cdata ? '*' : ''}`)]), [
      ['slide', 'caption=', 'image=my <pic> & co.jpg*', 'transition=Slide*'],
      ['slide', 'caption=', 'image=c.jpg*', 'transition=Fade*'],
      ['slide', 'caption=', 'image=c.jpg*', 'transition=Fade*']]);
    await close(page);
  });

  it('photo slideshow: settings the file has, switches, timings, links and slides', async () => {
    const data = '<anything><properties imageAnimationSeconds="3" seconds="6" hideCaption="True" hideControl="false" other="kept"/>'
      + '<slide><title>One</title><description>First</description><path>a.jpg</path><link target="_self">https://x.org/1</link></slide>'
      + '<slide><title>Two &amp; more</title><description/><path>a.jpg</path><link>www.example.org</link></slide></anything>';
    const page = await open('Boskin', data);
    assert.equal(await page.isChecked('#btnHideCaption'), true);
    assert.equal(await page.inputValue('#txtSeconds'), '6');
    // The timings: a letter is dropped, out of range asks, NO gives the bound.
    await page.fill('#txtSeconds', '12a');
    assert.equal(await page.inputValue('#txtSeconds'), '12');
    page.answers = [false];
    await page.fill('#txtSeconds', '250');
    assert.equal(await page.inputValue('#txtSeconds'), '200');
    page.answers = [false];
    await page.fill('#txtImageAnimationSconds', '0');
    assert.equal(await page.inputValue('#txtImageAnimationSconds'), '1');
    page.answers = [true];
    await page.fill('#txtImageAnimationSconds', '250');
    assert.equal(await page.inputValue('#txtImageAnimationSconds'), '250');
    await page.uncheck('#btnHideCaption');
    await page.check('#btnHideControl');
    // Editing a slide's caption and link.
    await choose(page, 0);
    await page.fill('#txtCaption', 'Uno <b>');
    await page.fill('#txtURL', 'mailto:a@b.org');
    // Removing one of two slides sharing a picture keeps the picture.
    await choose(page, 1);
    await page.click('#btnRemove');
    assert.deepEqual(page.released.pop(), { file: 'a.jpg', inUse: ['a.jpg'] });
    page.picks = ['new.jpg'];
    await page.click('#list thead');
    await page.fill('#txtCaption', 'Three');
    await page.fill('#txtURL', '');
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#list tbody tr').length === 2);
    // The save asks about the link without a scheme; YES puts "http://" in front.
    page.answers = [true];
    const saved = await parse(page, await save(page));
    assert.match(page.dialogs.pop(), /Some links may can not work!\nFix them automatically\?/);
    assert.equal(saved.name, 'slides');
    assert.deepEqual(saved.children[0].attributes, [['imageAnimationSeconds', '250'], ['seconds', '200'],
      ['hideCaption', 'false'], ['hideControl', 'true'], ['other', 'kept']]);
    assert.deepEqual(saved.children.slice(1).map((s) => s.children.map((c) => [c.name, c.text, c.attributes])), [
      [['title', 'Uno <b>', []], ['description', 'First', []], ['path', 'a.jpg', []], ['link', 'mailto:a@b.org', [['target', '_self']]]],
      [['title', 'Three', []], ['description', '', []], ['path', 'new.jpg', []], ['link', 'http://', [['target', '_blank']]]]]);
    await close(page);
  });

  for (const [name, vertical] of [['Corvath', 'false'], ['Dennory', 'true']]) {
    it(`news ticker ${name}: loop, speed, title file and news lines`, async () => {
      const news = '<news loop="TRUE" vertical="x" speed="20"><li links="http://a.org"><![CDATA[Cats & <dogs>]]></li><li>no link</li></news>';
      const title = '<root keep="1"><info><title>Old</title><fontsize>12</fontsize><fontcolor>0x00FF00</fontcolor><bg>0x123456</bg></info><other/></root>';
      const page = await open(name, news, title);
      assert.equal(await page.isChecked('#btnLoopMode'), false);
      assert.equal(await page.$eval('#btnTitleFontColor', (i) => i.value), '#00ff00');
      assert.deepEqual(await rows(page), [['Cats & <dogs>', 'http://a.org'], ['no link', '']]);
      page.answers = [false];
      await page.fill('#txtTitleFontSize', '35');
      assert.equal(await page.inputValue('#txtTitleFontSize'), '30');
      page.answers = [false];
      await page.fill('#txtTitleFontSize', '0');
      assert.equal(await page.inputValue('#txtTitleFontSize'), '10');
      // 5 is taken without the range question (the save it makes asks about the links).
      const asked = page.dialogs.length;
      await page.fill('#txtTitleFontSize', '5');
      assert.deepEqual(page.dialogs.slice(asked).filter((d) => /range/.test(d)), []);
      page.answers = [false];
      await page.fill('#txtScrollSpeed', '150');
      assert.equal(await page.inputValue('#txtScrollSpeed'), '99');
      await page.fill('#txtTitleCaption', 'Today');
      await page.$eval('#btnTitleFontColor', (i) => { i.value = '#ff0000'; });
      // An empty caption is refused.
      await page.click('#list thead');
      await page.fill('#txtCaption', '');
      await page.click('#btnAdd');
      assert.match(page.dialogs.pop(), /The caption is null/);
      const first = await save(page);
      assert.deepEqual(await save(page), first);
      const [newsFile, titleFile] = first;
      const written = await parse(page, newsFile);
      assert.deepEqual(written.attributes, [['loop', 'false'], ['vertical', vertical], ['speed', '99']]);
      assert.deepEqual(written.children.map((li) => [li.text, li.cdata, li.attributes]),
        [['Cats & <dogs>', true, [['links', 'http://a.org']]], ['no link', true, [['links', '']]]]);
      // Each save asked about the line without a link; NO kept it as it was.
      assert.match(page.dialogs.pop(), /Some links may can not work!/);
      assert.deepEqual(await parse(page, titleFile), await parse(page,
        '<root keep="1"><info><title>Today</title><fontsize>5</fontsize><fontcolor>0xFF0000</fontcolor><bg>0x123456</bg></info><other/></root>'));
      await close(page);
      // Without a title file only the news file is written.
      const bare = await open(name, news, '');
      assert.equal(typeof await save(bare), 'string');
      await close(bare);
    });
  }

  it('video banner: identifiers as "yt" videos, colours only where the file has them', async () => {
    const data = '<gallery><settings><buttons_color>0x336699</buttons_color><autoplay>false</autoplay></settings>'
      + '<videos><video path="abc" type="vimeo"/><video path="def" type="yt"/></videos></gallery>';
    const page = await open('Galdric', data);
    assert.deepEqual(await rows(page), [['abc'], ['def']]);
    assert.equal(await page.$eval('#btnButtonsColor', (i) => i.value), '#336699');
    await page.click('#list thead');
    await page.fill('#txtVideoID', '');
    await page.click('#btnAdd');
    assert.equal(page.dialogs.pop(), 'Warming:\nThe Video ID is null, please input the Video ID first!');
    assert.deepEqual(await rows(page), [['abc'], ['def']], 'nothing was added');
    await choose(page, 1);
    await page.fill('#txtVideoID', 'XyZ_12-3');
    await page.$eval('#btnButtonsColor', (i) => { i.value = '#aabbcc'; });
    await page.$eval('#btnButtonHoverColor', (i) => { i.value = '#ffffff'; });
    const saved = await parse(page, await save(page));
    assert.deepEqual(saved.children.map((c) => c.name), ['settings', 'videos']);
    assert.deepEqual(saved.children[0].children.map((c) => [c.name, c.text]), [['buttons_color', '0xAABBCC'], ['autoplay', 'false']]);
    assert.deepEqual(saved.children[1].children.map((v) => v.attributes), [[['path', 'abc'], ['type', 'yt']], [['path', 'XyZ_12-3'], ['type', 'yt']]]);
    await close(page);
  });

  it('music player: the colour word, the spectrum, titled songs sharing files', async () => {
    const data = '<data><config color="Violet" spectrum="3" volume="70"/><item fname="a.mp3" title="Song A"/>'
      + '<track fname="b.mp3" title="B &amp; C"/></data>';
    const page = await open('Esquell', data);
    assert.deepEqual(await rows(page), [['a.mp3', 'Song A'], ['b.mp3', 'B & C']]);
    // "Violet" is no colour word: the player shows blue.
    assert.equal(await page.$eval('#btnRandom', (b) => getComputedStyle(b).backgroundColor), 'rgb(0, 0, 255)');
    let saved = await parse(page, await save(page));
    assert.deepEqual(saved.children[0].attributes, [['color', 'blue'], ['spectrum', '3'], ['volume', '70']]);
    await page.click('#btnGreen');
    saved = await parse(page, await save(page));
    assert.equal(saved.children[0].attributes[0][1], 'green');
    for (let i = 0; i < 8; ++i) {
      await page.click('#btnRandom');
      const word = (await parse(page, await save(page))).children[0].attributes[0][1];
      assert.notEqual(word, 'green');
      await page.click('#btnGreen');
    }
    // The spectrum: 9 asks, NO gives 6; 0 asks nothing.
    page.answers = [false];
    await page.fill('#txtSpectrum', '9');
    assert.equal(await page.inputValue('#txtSpectrum'), '6');
    const asked = page.dialogs.length;
    await page.fill('#txtSpectrum', '0');
    assert.equal(page.dialogs.length, asked);
    // The same file twice: two entries, one file; browsing keeps the title.
    page.picks = ['a.mp3', 'new.mp3'];
    await page.click('#list thead');
    await page.click('#btnAdd');
    await page.waitForFunction(() => document.querySelectorAll('#list tbody tr').length === 3);
    await choose(page, 0);
    await page.fill('#txtDisplayName', 'Renamed <A>');
    await page.click('#btnBrowse');
    await page.waitForFunction(() => document.querySelector('#txtFileName').value === 'new.mp3');
    assert.deepEqual(page.released.pop(), { file: 'a.mp3', inUse: ['new.mp3', 'b.mp3', 'a.mp3'] });
    saved = await parse(page, await save(page));
    assert.deepEqual(saved.children.map((c) => [c.name, ...c.attributes.map((a) => a.join('='))]), [
      ['config', 'color=green', 'spectrum=0', 'volume=70'],
      ['item', 'fname=new.mp3', 'title=Renamed <A>'], ['item', 'fname=b.mp3', 'title=B & C'], ['item', 'fname=a.mp3', 'title=a.mp3']]);
    await close(page);
  });

  it('news rotator: settings from the controls with the fixed values, items in CDATA', async () => {
    const data = '<data><settings><width>250</width><pauseOnMouseOver>true</pauseOnMouseOver><blurValue>3</blurValue>'
      + '<autoRotateDelay>2</autoRotateDelay><autoRotateDirection>left</autoRotateDirection>'
      + '<animationRollOverTime>0.9</animationRollOverTime><animationType>fade</animationType><rotationType>slide</rotationType>'
      + '</settings><news><title><description><![CDATA[<b>Big</b> & bold]]></description><link>https://a.org</link>'
      + '<target>_self</target></title></news></data>';
    const page = await open('Farrowin', data);
    assert.deepEqual(await rows(page), [['<b>Big</b> & bold', 'https://a.org']]);
    assert.equal(await page.$eval('#comRotateDirection', (s) => s.value), 'left');
    page.answers = [false];
    await page.fill('#txtWidth', '600');
    assert.equal(await page.inputValue('#txtWidth'), '500');
    page.answers = [true];
    await page.fill('#txtBlue', '12');
    assert.equal(await page.inputValue('#txtBlue'), '12');
    await page.fill('#txtRotateDelay', '2.5x');
    assert.equal(await page.inputValue('#txtRotateDelay'), '2.5');
    await page.fill('#txtRotateDelay', '2.5.');
    assert.equal(await page.inputValue('#txtRotateDelay'), '2.5');
    page.answers = [false];
    await page.fill('#txtRotateDelay', '12');
    assert.equal(await page.inputValue('#txtRotateDelay'), '10.0');
    await page.selectOption('#comAnimationType', 'blur');
    await page.fill('#txtCaption', 'Second');
    await page.fill('#txtURL', 'https://b.org');
    await page.click('#btnAdd');
    const saved = await parse(page, await save(page));
    assert.deepEqual(saved.children[0].children.map((c) => [c.name, c.text]), [
      ['width', '500'], ['autoRotate', 'true'], ['pauseOnMouseOver', 'true'], ['blurValue', '12'], ['autoRotateDelay', '10.0'],
      ['autoRotateDirection', 'left'], ['animationRollOverTime', '0.2'], ['animationRollOutTime', '0.2'],
      ['animationType', 'blur'], ['rotationTime', '0.2'], ['rotationType', 'blur']]);
    assert.deepEqual(saved.children[1].children.map((item) => item.children.map((c) => [c.name, c.text, c.cdata])), [
      [['description', '<b>Big</b> & bold', true], ['link', 'https://a.org', true], ['target', '_blank', true]],
      [['description', 'Second', true], ['link', 'https://b.org', true], ['target', '_blank', true]]]);
    // With no items the news element stays, empty.
    await choose(page, 0);
    await page.click('#btnRemove');
    await choose(page, 0);
    await page.click('#btnRemove');
    assert.deepEqual((await parse(page, await save(page))).children[1].children, []);
    await close(page);
  });
});
