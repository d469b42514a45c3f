'use strict';
// A widget's settings page opened in Chromium the way its settings window
// opens it: from a working folder made of the bundle's page, its data
// templates and the pages' toolkit, with a stand-in for the window's file
// desk (window.host) and the dialogs answered from a list.
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const ROOT = path.resolve(__dirname, '../../..');
const PLUGINS = path.join(ROOT, 'resources/dataFiles/Plugin');
const TOOLKIT = path.join(ROOT, 'resources/dataFiles/PluginToolkit');

function workingFolder(name) {
  const folder = path.join(h.OUT, 'widget-setting-pages', name);
  fs.rmSync(folder, { recursive: true, force: true });
  const resources = path.join(PLUGINS, `${name}.bundle`, 'Contents/Resources');
  fs.cpSync(path.join(resources, 'html'), folder, { recursive: true });
  fs.cpSync(path.join(resources, 'data'), folder, { recursive: true });
  fs.cpSync(TOOLKIT, path.join(folder, 'js'), { recursive: true });
  return folder;
}

// Opens the page of bundle `name`. `page.picks` is the list of names the
// next file picks answer; `page.released` records releases; `page.saved` the
// answers the page saved through the window at once; `page.answers` the
// answers (true: YES/OK) of the next questions, NO when it runs out.
async function openSettingsPage(browser, name) {
  const folder = workingFolder(name);
  const page = await h.newPage(browser, { viewport: { width: 820, height: 560 } });
  page.removeAllListeners('dialog');
  page.answers = [];
  page.on('dialog', (dialog) => {
    page.dialogs.push(dialog.message());
    if (dialog.type() === 'alert' || page.answers.shift()) dialog.accept().catch(() => {});
    else dialog.dismiss().catch(() => {});
  });
  await page.exposeFunction('svPick', () => (page.picks || []).shift() || '');
  await page.exposeFunction('svRelease', (file, inUse) => {
    (page.released = page.released || []).push({ file, inUse });
  });
  await page.exposeFunction('svSave', (answer) => {
    (page.saved = page.saved || []).push(answer);
    return true;
  });
  await page.addInitScript(() => {
    window.host = {
      pickFile: (kind, sub, done) => window.svPick().then(done),
      releaseFile: (file, inUse, done) => window.svRelease(file, inUse).then(done),
      save: (answer, done) => window.svSave(answer).then(done),
    };
  });
  await page.goto(h.fileUrl(path.join(folder, 'index.html')));
  page.folder = folder;
  return page;
}

// Hands the page its data (and second file) as the window does.
async function loadData(page, text, second = '') {
  await page.evaluate(([t, s]) => window.loadData(t, s), [text, second]);
}

async function save(page) {
  return page.evaluate(() => window.onSave());
}

// The attributes, in order, and texts of a data file, for comparing shapes.
async function shape(page, xml) {
  return page.evaluate((text) => {
    const walk = (node) => ({
      name: node.tagName,
      attributes: Array.from(node.attributes, (a) => [a.name, a.value]),
      cdata: Array.from(node.childNodes).some((c) => c.nodeType === 4),
      text: Array.from(node.childNodes).filter((c) => c.nodeType === 3 || c.nodeType === 4).map((c) => c.data).join('').trim(),
      children: Array.from(node.children, walk),
    });
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    return doc.getElementsByTagName('parsererror').length ? null : walk(doc.documentElement);
  }, xml);
}

module.exports = { openSettingsPage, loadData, save, shape, workingFolder, PLUGINS };
