'use strict';
// What a large book costs its readers: the book's size on disk, how soon and
// after how many bytes the first page is sharp over a weak mobile link
// (1.6 Mbit/s, 150 ms), in a desktop window and on a phone (390x844 CSS
// pixels at scale 3, opened at page 1 and at page 150), and, while the reader turns once every four seconds,
// how soon each later page is sharp after its turn and how smoothly the leaf
// moves (also with the processor slowed four times). Pages are rendered at
// the import's best quality level, as a new import makes them. Prints
// figures only; bench/viewer/reading runs it.
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../../tests/viewer/support/harness');
const { writePdfBook } = require('../../tests/viewer/support/pdfBook');
const { watchLeafFrames, leafFrames, framesPerSecond } = require('../../tests/viewer/support/turning');

const PDF = process.env.SV_BENCH_PDF || '/usr/share/doc/valgrind/valgrind_manual.pdf.gz';
const QUALITY_LEVEL = Number(process.env.SV_BENCH_QUALITY_LEVEL || 0);
const VIEWS = Number(process.env.SV_BENCH_VIEWS || 12);
const VIEW_EVERY_MS = 4000;
const LOADS = 3;
const LINK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 };
// The screens the first page is measured on: a desktop window, and a phone
// (three device pixels to a CSS pixel) opened at the start and deep inside.
const DESKTOP = { name: 'desktop', options: {}, start: 1 };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true };
const PROFILES = [DESKTOP, { name: 'phone', options: PHONE, start: 1 }, { name: 'phone', options: PHONE, start: 150 }];

function plainPdf() {
  if (!PDF.endsWith('.gz')) return PDF;
  const file = path.join(h.OUT, path.basename(PDF, '.gz'));
  if (!fs.existsSync(file)) {
    fs.mkdirSync(h.OUT, { recursive: true });
    fs.writeFileSync(file, zlib.gunzipSync(fs.readFileSync(PDF)));
  }
  return file;
}

// Bytes below `folder`: on disk (a file with several names counted once) and
// when copied by a tool that knows no links (every name counted), in all and
// per folder (at most three levels deep).
function sizeOf(folder) {
  const seen = new Set();
  const result = { disk: 0, copied: 0, parts: {} };
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        walk(file);
        continue;
      }
      const stat = fs.statSync(file);
      const key = path.dirname(path.relative(folder, file)).split(path.sep).slice(0, 3).join('/');
      const part = result.parts[key] = result.parts[key] || { disk: 0, copied: 0 };
      result.copied += stat.size;
      part.copied += stat.size;
      if (seen.has(stat.ino)) continue;
      seen.add(stat.ino);
      result.disk += stat.size;
      part.disk += stat.size;
    }
  };
  walk(folder);
  return result;
}

const megabytes = (bytes) => (bytes / 1e6).toFixed(1) + ' MB';

// Resolves with the render times of the first sharp page painted (the
// loading note's, once page 1's image is in, or the viewer's) and of the
// viewer's own page.
function pagePainted(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const seen = [];
    new PerformanceObserver((list, observer) => {
      seen.push(...list.getEntries().filter((entry) => entry.identifier === 'sv-page'));
      const viewer = seen.find((entry) => entry.element && entry.element.classList.contains('sv-page-image'));
      if (!viewer) return;
      observer.disconnect();
      const time = (entry) => entry.renderTime || entry.loadTime;
      resolve({ at: time(seen[0]), viewerAt: time(viewer), url: seen[0].url });
    }).observe({ type: 'element', buffered: true });
  }));
}

async function throttledPage(browser, options) {
  const page = await h.newPage(browser, options);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', LINK);
  return { page, cdp };
}

// Opens the book over the weak link at the profile's page; returns when that
// page was painted sharp and the bytes that had arrived by then.
async function firstPage(browser, base, profile) {
  const { page } = await throttledPage(browser, profile.options);
  const deepLink = profile.start === 1 ? '' : '#page=' + profile.start;
  await page.goto(base + 'mobile/index.html' + deepLink, { waitUntil: 'commit' });
  const painted = await pagePainted(page);
  const next = profile.start + 1;
  await h.waitUntil(() => page.evaluate((after) => performance.getEntriesByType('resource')
    .some((entry) => new RegExp('/files/mobile/(?:\\w+/)?' + after + '\\.jpg$').test(entry.name)), next),
  'the next pages to be asked for');
  const resources = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .map((entry) => ({ name: entry.name, start: entry.startTime, firstByte: entry.responseStart, end: entry.responseEnd, bytes: entry.transferSize })));
  await page.context().close();
  // A response under way at the paint counts with the part that had arrived.
  const arrived = (entry) => (entry.end <= painted.at ? entry.bytes
    : entry.bytes * Math.max(0, (painted.at - entry.firstByte) / (entry.end - entry.firstByte)));
  const image = resources.find((entry) => entry.name === painted.url);
  return {
    at: painted.at,
    viewerAt: painted.viewerAt,
    bytes: Math.round(resources.filter((entry) => entry.start < painted.at).reduce((sum, entry) => sum + arrived(entry), 0)),
    imageBytes: image ? image.bytes : 0,
    image: painted.url.replace(/^.*\/files\//, 'files/'),
  };
}

// Turns once every four seconds over the weak link, with the processor
// slowed `slowdown` times; for each turn, the time from the key to the first
// frame drawn after every page of the new spread had its image in, and the
// frames per second while the leaf moved.
async function reading(browser, base, slowdown) {
  const { page, cdp } = await throttledPage(browser, { reducedMotion: 'no-preference' });
  await page.goto(base + 'mobile/index.html');
  await h.waitForPages(page, [1]);
  // The browser starts its sound service for the first page-turn sound, for
  // over a second without a GPU: not the turn's work, so it is woken first.
  await page.evaluate(() => new AudioContext().close());
  await watchLeafFrames(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const delays = [];
  const rates = [];
  for (let view = 1; view <= VIEWS; view++) {
    await page.waitForTimeout(VIEW_EVERY_MS);
    const wanted = [2 * view, 2 * view + 1];
    const times = await leafFrames(page, async () => {
      const sharp = page.evaluate((pages) => new Promise((resolve) => {
        const start = performance.now();
        const ready = () => pages.every((number) => {
          const element = document.querySelector(`.sv-page[data-page="${number}"]`);
          const image = element && element.querySelector('img.sv-page-image');
          return image && image.complete && image.naturalWidth > 0 && !element.classList.contains('sv-loading-page');
        });
        const check = () => {
          if (!ready()) requestAnimationFrame(check);
          else requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - start)));
        };
        requestAnimationFrame(check);
      }), wanted);
      await page.keyboard.press('ArrowRight');
      delays.push(Math.round(await sharp));
      await page.waitForSelector('.sv-leaf', { state: 'detached' });
    });
    if (times.length > 1) rates.push(framesPerSecond(times));
  }
  const errors = page.errors;
  await page.context().close();
  return { delays, rates, errors };
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const out = path.join(h.OUT, `bench-reading-q${QUALITY_LEVEL}`);
  const started = Date.now();
  const index = writePdfBook(out, { pdf: plainPdf(), qualityLevel: QUALITY_LEVEL });
  console.log(`book written in ${((Date.now() - started) / 1000).toFixed(1)} s from ${path.basename(PDF)} at quality level ${QUALITY_LEVEL}`);
  const size = sizeOf(out);
  console.log(`book size: ${megabytes(size.disk)} on disk, ${megabytes(size.copied)} copied without links`);
  for (const [part, bytes] of Object.entries(size.parts).sort((a, b) => b[1].copied - a[1].copied).slice(0, 8)) {
    console.log(`  ${part}: ${megabytes(bytes.disk)} on disk, ${megabytes(bytes.copied)} copied`);
  }
  const pageOne = fs.statSync(path.join(out, 'files', 'mobile', '1.jpg')).size;
  console.log(`files/mobile/1.jpg: ${(pageOne / 1024).toFixed(0)} KB`);

  const browser = await h.launch();
  const root = path.dirname(path.dirname(index));
  const server = await h.serve(root, '/books/bench/');
  // Web servers commonly send text gzipped; this one as it lies on disk.
  const compressing = await h.serve(root, '/books/bench/', { compress: true });
  try {
    for (const profile of PROFILES) {
      for (const [name, where] of [['plain', server], ['gzipped text', compressing]]) {
        for (let load = 1; load <= LOADS; load++) {
          const first = await firstPage(browser, where.base, profile);
          console.log(`${profile.name}, page ${profile.start} sharp (${name}) at ${Math.round(first.at)} ms`
            + ` after ${(first.bytes / 1024).toFixed(0)} KB (its image ${first.image}, ${(first.imageBytes / 1024).toFixed(0)} KB);`
            + ` the viewer's own at ${Math.round(first.viewerAt)} ms`);
        }
      }
    }
    // SV_BENCH_VIEWS=0 measures the first pages only.
    for (const slowdown of VIEWS > 0 ? [1, 4] : []) {
      const read = await reading(browser, server.base, slowdown);
      console.log(`processor slowed ${slowdown} times, one view every ${VIEW_EVERY_MS / 1000} s:`);
      console.log(`  later pages sharp after their turn: ${read.delays.join(', ')} ms`
        + ` (median ${median(read.delays)}, worst ${Math.max(...read.delays)})`);
      console.log(`  frames per second while the leaf moved: ${read.rates.map((rate) => rate.toFixed(1)).join(', ')}`
        + ` (median ${median(read.rates).toFixed(1)}, worst ${Math.min(...read.rates).toFixed(1)})`);
      if (read.errors.length) console.log(`  page errors: ${read.errors.join('; ')}`);
    }
  } finally {
    await browser.close();
    await server.close();
    await compressing.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
