'use strict';
// A page in Debian's Chromium driven straight over the DevTools pipe, for
// measuring what the viewer itself keeps in memory. Playwright follows the
// network of every page it drives, and for that the renderer keeps a copy of
// each response body up to a large limit: over a long read, every page image
// fetched, which critical memory pressure does not give back. Here nothing
// follows the network. The page offers, under the same names, the few calls
// of Playwright's page that the viewer tests need.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { CHROMIUM, CHROMIUM_ARGS, WAIT_MS } = require('./harness');

const KEY_CODES = { ArrowRight: 39 };
const POLL_MS = 50;

class BarePage {
  constructor(browser, profile) {
    this.browser = browser;
    this.profile = profile;
    this.sessionId = undefined;
    this.errors = [];
    this.lastId = 0;
    this.waiting = new Map();
    this.keyboard = { press: (key) => this.press(key) };
    this.running = true;
    this.exited = new Promise((resolve) => browser.once('exit', resolve)).then(() => {
      this.running = false;
      for (const { reject } of this.waiting.values()) reject(new Error('Chromium exited'));
      this.waiting.clear();
    });
    let unread = '';
    browser.stdio[4].setEncoding('utf8');
    browser.stdio[4].on('data', (chunk) => {
      unread += chunk;
      for (let end = unread.indexOf('\0'); end >= 0; end = unread.indexOf('\0')) {
        this.receive(JSON.parse(unread.slice(0, end)));
        unread = unread.slice(end + 1);
      }
    });
  }

  receive(message) {
    const call = this.waiting.get(message.id);
    if (call) {
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
    } else if (message.method === 'Runtime.exceptionThrown') {
      const details = message.params.exceptionDetails;
      this.errors.push(details.exception ? details.exception.description : details.text);
    }
  }

  // A DevTools command to the page (to the browser until the page is attached).
  send(method, params = {}) {
    return this.sendTo(this.sessionId, method, params);
  }

  sendTo(sessionId, method, params) {
    if (!this.running) return Promise.reject(new Error(`${method}: Chromium exited`));
    const id = ++this.lastId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { method, resolve, reject });
      this.browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    });
  }

  // Opens a tab of its own and sends the page's commands there from now on.
  async attach() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    this.sessionId = (await this.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
  }

  get pid() {
    return this.browser.pid;
  }

  async goto(url) {
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
  }

  async evaluate(fn, arg) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text);
    return result.value;
  }

  async $$eval(selector, fn) {
    return this.evaluate(`(selector) => (${fn})(Array.from(document.querySelectorAll(selector)))`, selector);
  }

  // Polls `fn(arg)` in the page until it is true; a page on its way to the
  // next address has no scripts to ask meanwhile.
  async waitForFunction(fn, arg, { timeout = WAIT_MS } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, arg).catch(() => false)) return;
      if (Date.now() > end) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await this.waitForTimeout(POLL_MS);
    }
  }

  waitForTimeout(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  async press(key) {
    const code = KEY_CODES[key];
    if (!code) throw new Error(`no key code for ${key}`);
    for (const type of ['rawKeyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, key, code: key, windowsVirtualKeyCode: code });
    }
  }

  // Closed by its own command, the browser has written its profile before it
  // exits, so the profile can go.
  async close() {
    await this.sendTo(undefined, 'Browser.close', {}).catch(() => this.browser.kill());
    await this.exited;
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
}

// Opens `url` in a browser of its own, with the viewport and reduced motion of
// the tests' other pages.
async function openBarePage(url, { viewport = { width: 1280, height: 800 }, reducedMotion = 'reduce' } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sv-bare-page-'));
  const browser = spawn(CHROMIUM, [...CHROMIUM_ARGS, '--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const page = new BarePage(browser, profile);
  try {
    await page.attach();
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: reducedMotion }] });
    await page.goto(url);
  } catch (error) {
    await page.close();
    throw error;
  }
  return page;
}

module.exports = { openBarePage };
