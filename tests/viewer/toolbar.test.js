'use strict';
// The toolbar, its "more" menu and the panels: drawn icons, states that
// screen readers hear, every action within reach on a phone, focus that
// moves into a panel and back; and the book template's settings the viewer
// honours, right-to-left reading first.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { PDF, writePdfBook } = require('./support/pdfBook');
const { writeStyledBook } = require('./support/styledBook');
const { writeFixtureBook } = require('./support/fixtureBook');

const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true };
const RESOURCES = path.resolve(__dirname, '../../resources/AppFiles');

function luminance(rgb) {
  const [r, g, b] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

const focusedAction = (page) => page.evaluate(() => document.activeElement.getAttribute('data-action'));

// The actions the toolbar offers on a wide screen, all in the bar.
const barActions = (page) => page.$$eval('.sv-toolbar [data-action]:not([data-action="more"])', (nodes) => nodes.map((node) => node.getAttribute('data-action')));

describe('toolbar and panels', () => {
  let browser;
  let plain;
  let styled;
  let areaPicture;

  before(async () => {
    plain = writePdfBook(path.join(h.OUT, 'toolbar-book'));
    areaPicture = path.join(h.OUT, 'toolbar-area');
    fs.mkdirSync(h.OUT, { recursive: true });
    execFileSync('pdftoppm', ['-r', '12', '-jpeg', '-singlefile', '-f', '2', '-l', '2', PDF, areaPicture]);
    styled = writeStyledBook(path.join(h.OUT, 'toolbar-styled-book'), {
      isRightToLeft: 'Yes',
      enablePrint: 'Yes', PrintButtonVisible: 'Show',
      enableAutoPlay: 'Yes', AutoPlayButtonVisible: 'Show',
      homeButtonVisible: 'Show', HomeButtonVisible: 'Show', btnHomeURL: 'https://example.org/shelf', HomeURL: 'https://example.org/shelf',
      pageIndexCaptionStrs: 'Cover,i,ii,iii',
      totalPageNumberCaptionStr: 'of {total}', totalPagesCaption: 'of {total}',
      BackgroundSoundButtonVisible: 'Hide',
      userSmallMode: 'Yes',
      exeDefaultFullScreen: 'Yes',
      innerMainbgImgUrl: areaPicture + '.jpg',
      loadingBackground: '0x336699',
      leftPageShadowWidth: '60', rightPageShadowWidth: '30', pageShadowAlpha: '0.7',
      barColor: '0xF0F0F0', toolbarColor: '0xF0F0F0',
    }, ['--languages', 'English;German']);
    browser = await h.launch();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  async function open(index, hash = '', options = {}) {
    const page = await h.newPage(browser, options);
    await page.goto(h.fileUrl(index) + hash);
    await page.waitForSelector('.sv-book > .sv-page');
    await page.evaluate(() => {
      window.jumps = [];
      SV.bus.on('jump', (jump) => window.jumps.push(jump));
    });
    return page;
  }

  it('draws every button with one set of icons and names its state', async () => {
    const page = await open(plain, '#page=4');
    const buttons = await page.$$eval('.sv-toolbar [data-action]:not([hidden])', (nodes) => nodes.map((node) => {
      const icons = node.querySelectorAll('svg');
      const box = icons[0] && icons[0].getBoundingClientRect();
      return { action: node.getAttribute('data-action'), name: node.getAttribute('aria-label'), text: node.textContent.trim(),
        icons: icons.length, icon: icons[0] && icons[0].getAttribute('data-icon'), size: box && [box.width, box.height],
        stroke: icons[0] && icons[0].getAttribute('stroke-width') };
    }));
    assert.ok(buttons.length >= 10, buttons.map((button) => button.action).join(' '));
    for (const button of buttons) {
      assert.ok(button.name, `${button.action} has a name`);
      assert.equal(button.text, '', `${button.action} draws no characters`);
      assert.equal(button.icons, 1, button.action);
      assert.deepEqual(button.size, [22, 22], `${button.action}: all icons one size`);
      assert.equal(button.stroke, '2', button.action);
    }
    assert.equal(buttons.find((button) => button.action === 'share').icon, 'share');

    // Panel buttons say what they open and whether it is open; toggles say whether they are on.
    for (const name of ['outline', 'thumbnails', 'search']) {
      assert.equal(await page.getAttribute(`.sv-btn-${name}`, 'aria-expanded'), 'false');
      assert.equal(await page.getAttribute(`.sv-btn-${name}`, 'aria-controls'), 'sv-panel');
    }
    assert.equal(await page.getAttribute('.sv-btn-share', 'aria-haspopup'), 'menu');
    assert.equal(await page.getAttribute('.sv-btn-sound', 'aria-pressed'), 'true');
    await page.click('.sv-btn-sound');
    assert.equal(await page.getAttribute('.sv-btn-sound', 'aria-pressed'), 'false');
    assert.equal(await page.getAttribute('.sv-btn-sound svg', 'data-icon'), 'sound-off');
    assert.equal(await page.evaluate(() => SV.sound.isOn()), false);
    assert.equal(await page.getAttribute('.sv-btn-fullscreen', 'aria-pressed'), 'false');
    await page.click('.sv-btn-search');
    assert.equal(await page.getAttribute('.sv-btn-search', 'aria-expanded'), 'true');
    await page.click('.sv-btn-search');
    assert.equal(await page.getAttribute('.sv-btn-search', 'aria-expanded'), 'false');
    await h.shot(page, 'toolbar-desktop');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  for (const colour of ['#151515', '#2266cc', '#808080', '#f0f0f0']) {
    it(`keeps icons and page numbers legible on a ${colour} toolbar`, async () => {
      const index = writeFixtureBook(path.join(h.OUT, 'toolbar-colour-' + colour.slice(1)), {
        total: 4, pageImage: () => fs.readFileSync(areaPicture + '.jpg'), title: 'Colour', config: `bookConfig.toolbarColor="${colour}";\n`,
      });
      const page = await open(index);
      const [icon, numbers, background] = await page.evaluate(() => [getComputedStyle(document.querySelector('.sv-btn-next')).color,
        getComputedStyle(document.querySelector('.sv-page-total')).color, getComputedStyle(document.querySelector('.sv-toolbar')).backgroundColor]);
      assert.ok(contrast(icon, background) >= 4.5, `${icon} on ${background}`);
      assert.ok(contrast(numbers, background) >= 4.5, `${numbers} on ${background}`);
      await page.context().close();
    });
  }

  for (const book of [{ name: 'default', index: () => plain }, { name: 'every button', index: () => styled }]) {
    it(`keeps every action within reach on a phone: ${book.name}`, async () => {
      const wide = await open(book.index());
      const wanted = await barActions(wide);
      await wide.context().close();

      const page = await open(book.index(), '#page=3', PHONE);
      const bar = await page.$$eval('.sv-toolbar [data-action]', (nodes) => nodes.filter((node) => node.getClientRects().length)
        .map((node) => {
          const box = node.getBoundingClientRect();
          return { action: node.getAttribute('data-action'), left: box.left, right: box.right, width: box.width, height: box.height };
        }));
      for (const button of bar) {
        assert.ok(button.left >= 0 && button.right <= 390, `${button.action} is on the screen`);
        assert.ok(button.width >= 44 && button.height >= 44, `${button.action}: ${button.width} x ${button.height}`);
      }
      const field = await page.locator('.sv-page-field').boundingBox();
      assert.ok(field.height >= 44 && field.x + field.width <= 390, `page field ${field.width} x ${field.height}`);

      await page.tap('.sv-btn-more');
      const items = await page.$$eval('[role=menu] [data-action]', (nodes) => nodes.map((node) =>
        ({ action: node.getAttribute('data-action'), height: node.getBoundingClientRect().height, bottom: node.getBoundingClientRect().bottom })));
      for (const item of items) assert.ok(item.height >= 44 && item.bottom <= 844, `${item.action} item ${item.height}`);
      const offered = bar.map((button) => button.action).filter((action) => action !== 'more').concat(items.map((item) => item.action));
      assert.deepEqual([...offered].sort(), [...wanted].sort(), 'each action once, in the bar or in the menu');
      if (book.name === 'default') {
        await h.shot(page, 'toolbar-phone-more');
        await page.keyboard.press('Escape');
        await h.shot(page, 'toolbar-phone');
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  it('works the "more" menu by keyboard and by touch', async () => {
    // A small phone, where even the search goes into the menu.
    const page = await open(plain, '#page=3', { viewport: { width: 320, height: 640 }, hasTouch: true });
    await page.focus('.sv-btn-more');
    await page.keyboard.press('Enter');
    const menu = await page.getAttribute('.sv-btn-more', 'aria-controls');
    assert.equal(await page.getAttribute('.sv-btn-more', 'aria-expanded'), 'true');
    assert.equal(await page.getAttribute(`#${menu}`, 'role'), 'menu');
    const names = await page.$$eval(`#${menu} [role^=menuitem]`, (nodes) => nodes.map((node) => node.getAttribute('data-action')));
    const walk = [['ArrowDown', names[1]], ['End', names[names.length - 1]], ['ArrowDown', names[0]], ['ArrowUp', names[names.length - 1]],
      ['Home', names[0]]];
    assert.equal(await focusedAction(page), names[0], 'the first item takes the focus');
    for (const [key, name] of walk) {
      await page.keyboard.press(key);
      assert.equal(await focusedAction(page), name, key);
    }
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('[role=menu]').count(), 0);
    assert.equal(await focusedAction(page), 'more');
    assert.equal(await page.getAttribute('.sv-btn-more', 'aria-expanded'), 'false');

    // A panel chosen in the menu takes the focus, and gives it back to the menu's button.
    assert.ok(names.includes('search'), names.join(' '));
    await page.keyboard.press('ArrowDown');
    for (let step = 0; step < names.indexOf('search'); step++) await page.keyboard.press('ArrowDown');
    assert.equal(await focusedAction(page), 'search');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.sv-panel[data-section="search"]');
    assert.equal(await page.evaluate(() => document.activeElement.matches('.sv-search input')), true);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.sv-panel', { state: 'hidden' });
    assert.equal(await focusedAction(page), 'more');

    // By touch: a toggle, and the share menu opened from the "more" menu.
    await page.tap('.sv-btn-more');
    assert.equal(await page.getAttribute('[role=menu] [data-action="sound"]', 'aria-checked'), 'true');
    await page.tap('[role=menu] [data-action="sound"]');
    assert.equal(await page.evaluate(() => SV.sound.isOn()), false);
    assert.equal(await page.locator('[role=menu]').count(), 0);
    await page.tap('.sv-btn-more');
    await page.tap('[role=menu] [data-action="share"]');
    await page.waitForSelector('.sv-share [role=menu]');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Copy link');
    const menuBox = await page.locator('.sv-share').boundingBox();
    assert.ok(menuBox.x >= 0 && menuBox.x + menuBox.width <= 320, 'the share menu fits the screen');
    await page.keyboard.press('Escape');
    assert.equal(await focusedAction(page), 'more');
    // A tap outside closes a menu.
    await page.tap('.sv-btn-more');
    await page.tap('.sv-stage', { position: { x: 4, y: 4 } });
    assert.equal(await page.locator('[role=menu]').count(), 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('moves the focus into the thumbnails and back, before the pages in Tab order', async () => {
    const page = await open(plain, '#page=6');
    await page.focus('.sv-btn-thumbnails');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.sv-thumb');
    const focused = () => page.evaluate(() => document.activeElement.closest('li[data-page]')?.getAttribute('data-page') || null);
    assert.equal(await focused(), '6', 'the page in view takes the focus');
    assert.equal(await page.getAttribute('.sv-btn-thumbnails', 'aria-expanded'), 'true');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(), '7');
    const across = await page.evaluate(() => {
      const items = [...document.querySelectorAll('.sv-thumbs > li')];
      return items.filter((item) => item.offsetTop === items[0].offsetTop).length;
    });
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), String(7 + across));
    // The thumbnails are one Tab stop: Tab leaves them; Shift+Tab comes back to the same one.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), null);
    assert.equal(await page.evaluate(() => !!document.activeElement.closest('.sv-panel')), false);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), String(7 + across));
    // Shift+Tab from the panel's first control reaches the toolbar.
    await page.focus('.sv-panel-close');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => !!document.activeElement.closest('.sv-toolbar')), true);
    // Enter opens the page; the panel beside the book stays, Escape closes it.
    await page.focus('.sv-thumb[tabindex="0"]');
    await page.keyboard.press('Enter');
    await page.waitForFunction((wanted) => SV.view.pages().includes(wanted), 7 + across);
    assert.deepEqual(await page.evaluate(() => window.jumps.map((jump) => jump.to)), [7 + across]);
    assert.equal(await page.isVisible('.sv-panel'), true);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.sv-panel', { state: 'hidden' });
    assert.equal(await focusedAction(page), 'thumbnails');
    await page.context().close();
  });

  it('closes the thumbnails over the book on a phone once a page is chosen', async () => {
    const page = await open(plain, '#page=2', PHONE);
    await page.tap('.sv-btn-thumbnails');
    await page.waitForSelector('.sv-thumb');
    await page.tap('.sv-thumbs > li[data-page="9"] .sv-thumb');
    await h.waitForPages(page, [9]);
    await page.waitForSelector('.sv-panel', { state: 'hidden' });
    assert.equal(await focusedAction(page), 'thumbnails');
    assert.deepEqual(await page.evaluate(() => window.jumps), [{ from: 2, to: 9 }]);
    await page.context().close();
  });

  it('runs a right-to-left book from right to left', async () => {
    const page = await open(styled);
    await h.waitForPages(page, [1]);
    assert.match(await page.getAttribute('.sv-page[data-page="1"]', 'class'), /sv-slot-left/, 'the cover opens on the left');
    // Forward stands on the left of the page numbers, pointing left.
    const nav = await page.$$eval('.sv-group-pages [data-action]', (nodes) => nodes.map((node) => node.getAttribute('data-action')));
    assert.deepEqual(nav, ['last', 'next', 'prev', 'first']);
    assert.equal(await page.getAttribute('.sv-btn-next svg', 'data-icon'), 'arrow-left');

    // Pulled from its outer edge, the left page lifts over the spine towards
    // the right: folded back from its outer side, its spine side still flat.
    let box = await page.locator('.sv-book').boundingBox();
    const y = box.y + box.height * 0.8;
    await page.mouse.move(box.x + 10, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.4, y, { steps: 8 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const leaf = await page.$eval('.sv-leaf', (node) => {
      const lifting = node.querySelector('.sv-page[data-page="1"]');
      return { turn: Number(node.style.getPropertyValue('--turn')), clip: lifting.style.clipPath, w: lifting.offsetWidth, h: lifting.offsetHeight };
    });
    assert.ok(leaf.turn > 0.2 && leaf.turn < 0.6, `turned ${leaf.turn} of the way`);
    const outline = [...leaf.clip.matchAll(/(-?[\d.]+)px (-?[\d.]+)px/g)].map((match) => [Number(match[1]), Number(match[2])]);
    const flat = ([px, py]) => outline.filter(([ax, ay], i) => {
      const [bx, by] = outline[(i + 1) % outline.length];
      return (ay > py) !== (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay);
    }).length % 2 === 1;
    assert.deepEqual([[4, leaf.h / 2], [leaf.w - 4, leaf.h / 2]].map(flat), [false, true], `the page's outline ${leaf.clip}`);
    await h.shot(page, 'toolbar-rtl-turn');
    await page.mouse.move(box.x + box.width * 0.9, y, { steps: 4 });
    await page.mouse.up();
    await h.waitForPages(page, [2, 3]);
    const x = (n) => page.$eval(`.sv-book > .sv-page[data-page="${n}"]`, (node) => node.getBoundingClientRect().left);
    assert.ok(await x(3) < await x(2), 'page 3 lies left of page 2');
    await h.shot(page, 'toolbar-rtl-spread');

    // The toolbar's forward button, the left arrow key and a click on the left edge go forward.
    await page.click('.sv-btn-next');
    await h.waitForPages(page, [4, 5]);
    await page.keyboard.press('ArrowRight');
    await h.waitForPages(page, [2, 3]);
    await page.keyboard.press('ArrowLeft');
    await h.waitForPages(page, [4, 5]);
    box = await page.locator('.sv-book').boundingBox();
    await page.mouse.click(box.x + box.width - 8, box.y + box.height / 2);
    await h.waitForPages(page, [2, 3]);
    await page.mouse.click(box.x + 8, box.y + box.height / 2);
    await h.waitForPages(page, [4, 5]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  it('honours the template settings of the styled book', async () => {
    const page = await open(styled, '', { reducedMotion: 'reduce' });
    await h.waitForPages(page, [1]);

    // The book asks for the full screen at the reader's first action.
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    await page.click('.sv-stage', { position: { x: 5, y: 5 } });
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.evaluate(() => { document.exitFullscreen(); });
    await page.waitForFunction(() => document.fullscreenElement === null);

    // Page labels and the total's caption; a label typed opens its page.
    assert.equal(await page.inputValue('.sv-page-field'), 'Cover');
    assert.equal(await page.textContent('.sv-page-total'), 'of 36');
    await page.fill('.sv-page-field', 'ii');
    await page.press('.sv-page-field', 'Enter');
    await h.waitForPages(page, [2, 3]);
    assert.equal(await page.inputValue('.sv-page-field'), 'i-ii');

    // The sound button is hidden; the home button leads home; small buttons on a desktop.
    assert.equal(await page.locator('.sv-btn-sound').count(), 0);
    assert.equal(await page.getAttribute('.sv-btn-home', 'href'), 'https://example.org/shelf');
    const size = await page.locator('.sv-btn-search').boundingBox();
    assert.deepEqual([size.width, size.height], [32, 32]);

    // The area around the pages shows its picture; the fold shadow has the book's width and strength.
    const area = await page.$eval('.sv-stage', (node) => getComputedStyle(node).backgroundImage);
    assert.match(area, /innerMainbgImgUrl\.jpg"\)$/);
    assert.ok(await page.evaluate(async (source) => {
      const image = new Image();
      image.src = source;
      await image.decode();
      return image.naturalWidth > 0;
    }, /url\("(.*)"\)/.exec(area)[1]), 'the picture travelled with the book');
    const fold = await page.evaluate(() => {
      const width = (n) => parseFloat(getComputedStyle(document.querySelector(`.sv-page[data-page="${n}"]`), '::after').width);
      return { left: width(3), right: width(2), page: document.querySelector('.sv-page[data-page="2"]').clientWidth,
        shade: getComputedStyle(document.querySelector('.sv-page[data-page="3"]'), '::after').backgroundImage };
    });
    const pageWidth = await page.evaluate(() => bookConfig.pageWidth);
    assert.ok(Math.abs(fold.left - fold.page * 60 / pageWidth) < 1.5, `left fold ${fold.left} of ${fold.page}`);
    assert.ok(Math.abs(fold.right - fold.page * 30 / pageWidth) < 1.5, `right fold ${fold.right}`);
    assert.match(fold.shade, /rgba\(0, 0, 0, 0\.7\)/);

    // Print: the pages in view, as large images loaded before the dialog opens; only they are printed.
    await page.evaluate(() => {
      window.print = () => {
        window.printed = [...document.querySelectorAll('.sv-print-sheet img')]
          .map((image) => [Number(image.dataset.page), image.complete && image.naturalWidth > 0]);
      };
    });
    await page.click('.sv-btn-print');
    await page.waitForFunction(() => window.printed);
    assert.deepEqual(await page.evaluate(() => window.printed), [[2, true], [3, true]]);
    await page.emulateMedia({ media: 'print' });
    assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.getElementById('sv-app')).display,
      getComputedStyle(document.querySelector('.sv-print-sheet')).display]), ['none', 'block']);
    await page.emulateMedia({ media: 'screen' });

    // The reader picks one of the book's languages; the book opens again in it.
    await page.click('.sv-btn-language');
    const choices = await page.$$eval('[role=menuitemradio]', (nodes) => nodes.map((node) => [node.textContent, node.getAttribute('aria-checked')]));
    assert.deepEqual(choices, [['English', 'true'], ['German', 'false']]);
    await Promise.all([page.waitForEvent('load'), page.click('[role=menuitemradio]:has-text("German")')]);
    await page.waitForSelector('.sv-btn-search');
    assert.equal(await page.getAttribute('.sv-btn-search', 'aria-label'), 'Suchen');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // Page 1 comes before the viewer, whose scripts wait for its image: the
  // colour stands around the loading note then. Another start page is loaded
  // by the viewer itself, around which it stands.
  const loadingStarts = [
    { name: 'page 1', hash: '', held: /\/files\/mobile\/(?:screen\/)?1\.jpg$/, area: '#sv-app', shown: [1] },
    { name: 'a page linked to', hash: '#page=4', held: /\/files\/mobile\/(?:screen\/)?[45]\.jpg$/, area: '.sv-stage', shown: [4, 5] },
  ];
  for (const start of loadingStarts) {
    it(`shows the loading colour around ${start.name} until it is in`, async () => {
      const server = await h.serve(path.dirname(path.dirname(styled)), '/books/styled/');
      try {
        const page = await h.newPage(browser);
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await page.route(start.held, async (route) => {
          await held;
          await route.continue();
        });
        await page.goto(server.base + 'mobile/index.html' + start.hash, { waitUntil: 'domcontentloaded' });
        await page.waitForSelector(start.area);
        const colour = (selector) => page.$eval(selector, (node) => getComputedStyle(node).backgroundColor);
        assert.equal(await colour(start.area), 'rgb(51, 102, 153)');
        release();
        await h.waitForPages(page, start.shown);
        await page.waitForFunction(() => !document.querySelector('.sv-stage').classList.contains('sv-stage-loading'));
        assert.equal(await colour('.sv-stage'), 'rgba(0, 0, 0, 0)');
        assert.notEqual(await colour('#sv-app'), 'rgb(51, 102, 153)');
        await page.context().close();
      } finally {
        await server.close();
      }
    });
  }

  const fixtureCases = [
    { name: 'covers kept in the middle', config: '', centred: true },
    { name: 'covers beside their half', config: 'bookConfig.moveZideZidoToCenter="No";\n', centred: false },
  ];
  for (const setting of fixtureCases) {
    it(`places the cover: ${setting.name}`, async () => {
      const index = writeFixtureBook(path.join(h.OUT, 'toolbar-cover-' + setting.centred), {
        total: 6, pageImage: () => fs.readFileSync(areaPicture + '.jpg'), title: 'Cover', config: setting.config,
      });
      const page = await open(index);
      await h.waitForPages(page, [1]);
      const [cover, stage] = await page.evaluate(() => [document.querySelector('.sv-page[data-page="1"]'), document.querySelector('.sv-stage')]
        .map((node) => { const box = node.getBoundingClientRect(); return box.left + box.width / 2; }));
      assert.equal(Math.abs(cover - stage) < 2, setting.centred, `cover at ${cover}, middle at ${stage}`);
      await page.context().close();
    });
  }

  it('turns the pages by itself when the book starts so, until the reader stops it', async () => {
    const index = writeFixtureBook(path.join(h.OUT, 'toolbar-autoplay'), {
      total: 8, pageImage: () => fs.readFileSync(areaPicture + '.jpg'), title: 'Auto',
      config: 'bookConfig.enableAutoPlay="Yes";\nbookConfig.autoPlayAutoStart="Yes";\n',
    });
    const page = await h.newPage(browser);
    // The page's time stands still but when the test moves it.
    const start = new Date('2030-01-01T00:00:00Z').getTime();
    await page.clock.install({ time: start });
    await page.clock.pauseAt(start + 1000);
    await page.goto(h.fileUrl(index));
    await h.waitForPages(page, [1]);
    assert.equal(await page.getAttribute('.sv-btn-autoplay', 'aria-pressed'), 'true');
    await page.clock.runFor(4500);
    await h.waitForPages(page, [2, 3]);
    await page.clock.runFor(4500);
    await h.waitForPages(page, [4, 5]);
    await page.click('.sv-btn-autoplay');
    assert.equal(await page.getAttribute('.sv-btn-autoplay', 'aria-pressed'), 'false');
    await page.clock.runFor(10000);
    assert.deepEqual(await h.shownPages(page), [4, 5]);
    // Started again, it stops by itself at the end of the book.
    await page.click('.sv-btn-autoplay');
    await page.clock.runFor(20000);
    await h.waitForPages(page, [8]);
    assert.equal(await page.getAttribute('.sv-btn-autoplay', 'aria-pressed'), 'false');
    await page.context().close();
  });

  it('reads every setting the shipped templates offer, or leaves it to the writer', () => {
    // Settings the writer turns into something else before the viewer sees them.
    const writerKeys = {
      languageSetting: 'the interface texts, as the "language" list',
      securitySetting: 'the protection lines',
      googleAnalyticsID: 'the statistics script of the index page',
      downloadConfig: 'the download address',
      tmplPreloader: 'the loading animation of the other book kind',
      iconSwfResource: 'the replaced toolbar pictures, as toolbarIcons and toolbarIconsPath',
    };
    const viewer = fs.readFileSync(path.join(RESOURCES, 'TmplData/mobile/Flip/javascript/book.js'), 'utf8');
    for (const template of ['Templates/Neat/flashTemplate.xml', 'TmplData/mobile/mobile_template/flashTemplate.xml']) {
      const xml = fs.readFileSync(path.join(RESOURCES, template), 'utf8');
      const leaves = [...xml.matchAll(/<property type="(\w+)">\s*<key>(\w+)<\/key>/g)]
        .filter(([, type]) => type !== 'pt_composite').map(([, , key]) => key);
      assert.ok(leaves.length > 10, template);
      const unread = leaves.filter((key) => !writerKeys[key] && !new RegExp(`\\bc\\.${key}\\b`).test(viewer));
      assert.deepEqual(unread, [], `${template}: settings the viewer never reads`);
    }
  });
});
