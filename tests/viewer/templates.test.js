'use strict';
// One real book written with every shipped template and style: each shows its
// own arrangement and colours, and the nine pictures differ from each other.
// The pictures stay in templates/ of the output folder to be looked at.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./support/harness');
const { writePdfBook } = require('./support/pdfBook');

const LOOKS = [
  { template: 'Neat', layout: 'classic', styles: { Black: '#2b2b2b', Blue: '#1e3a5f', White: '#f2f2f2' } },
  { template: 'Airy', layout: 'minimal', styles: { Paper: '#f7f4ee', Mist: '#dde5eb', Night: '#101418' } },
  { template: 'Shelf', layout: 'sidebar', styles: { Walnut: '#3b2719', Forest: '#23382c', Linen: '#e9e2d5' } },
];

function hex(rgb) {
  return '#' + rgb.match(/\d+/g).slice(0, 3).map((n) => Number(n).toString(16).padStart(2, '0')).join('');
}

describe('shipped templates and styles', () => {
  let browser;
  const pictures = [];

  before(async () => { browser = await h.launch(); });
  after(async () => { if (browser) await browser.close(); });

  for (const look of LOOKS) {
    for (const [style, mainColour] of Object.entries(look.styles)) {
      it(`${look.template} ${style} shows its ${look.layout} arrangement`, async () => {
        const index = writePdfBook(path.join(h.OUT, 'templates', `${look.template}-${style}`), { template: `${look.template}#${style}` });
        const page = await h.newPage(browser, { viewport: { width: 1280, height: 800 } });
        await page.goto(h.fileUrl(index) + '#page=2');
        await h.waitForPages(page, [2, 3]);
        const seen = await page.evaluate(() => {
          const app = document.getElementById('sv-app');
          const bar = document.querySelector('.sv-toolbar').getBoundingClientRect();
          const panel = document.getElementById('sv-panel');
          return {
            classes: app.className,
            main: getComputedStyle(app).backgroundColor,
            barTop: bar.top, barBottom: bar.bottom, barWidth: bar.width,
            panelOpen: !panel.hidden, panelSection: panel.getAttribute('data-section'),
            thumbs: panel.querySelectorAll('.sv-thumb').length,
          };
        });
        assert.match(seen.classes, new RegExp(`\\bsv-layout-${look.layout}\\b`));
        assert.equal(hex(seen.main), mainColour);
        if (look.layout === 'minimal') {
          // A slim bar floating over the lower edge, not across the top.
          assert.ok(seen.barTop > 600 && seen.barBottom < 800, JSON.stringify(seen));
          assert.ok(seen.barWidth < 1280 * 0.9, JSON.stringify(seen));
        } else {
          assert.equal(seen.barTop, 0);
        }
        if (look.layout === 'sidebar') {
          assert.ok(seen.panelOpen && seen.panelSection === 'thumbnails' && seen.thumbs > 10, JSON.stringify(seen));
        } else {
          assert.equal(seen.panelOpen, false);
        }
        assert.deepEqual(page.errors, []);
        fs.mkdirSync(path.join(h.OUT, 'templates'), { recursive: true });
        const file = path.join(h.OUT, 'templates', `${look.template}-${style}.png`);
        await page.screenshot({ path: file });
        pictures.push(crypto.createHash('md5').update(fs.readFileSync(file)).digest('hex'));
        await page.context().close();
      });
    }
  }

  it('gives nine different pictures', () => {
    assert.equal(pictures.length, 9);
    assert.equal(new Set(pictures).size, 9);
  });
});
