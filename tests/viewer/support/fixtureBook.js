'use strict';
// Writes a book folder the way the book writer lays it out, for cases the
// writer cannot make from a PDF: a very long book, hostile texts, user lists,
// other page-turning settings.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');

const TEMPLATE = path.resolve(__dirname, '../../../resources/AppFiles/TmplData/mobile/Flip');

function rc4(data, key) {
  const s = Array.from({ length: 256 }, (_, i) => i);
  let j = 0;
  for (let i = 0; i < 256; i++) {
    j = (j + s[i] + key[i % key.length]) & 255;
    [s[i], s[j]] = [s[j], s[i]];
  }
  const out = Buffer.alloc(data.length);
  let i = 0;
  j = 0;
  for (let n = 0; n < data.length; n++) {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    [s[i], s[j]] = [s[j], s[i]];
    out[n] = data[n] ^ s[(s[i] + s[j]) & 255];
  }
  return out;
}

function md5(text) {
  return crypto.createHash('md5').update(Buffer.from(text, 'utf8')).digest();
}

function htmlText(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;').replace(/\$/g, '&#36;');
}

function fill(text, values) {
  return text.replace(/\$\{([^}]*)\}/g, (_, key) => (key in values ? values[key] : ''));
}

// One user's envelope of the page key: a head that names the user and
// password, then the page key enciphered with a key made from both.
function userEnvelope(user, password, pageKey) {
  const head = md5(user + '\t' + password).toString('base64');
  const text = head + password;
  const cipherKey = Buffer.alloc(128);
  for (let i = 0; i < cipherKey.length; i++) cipherKey[i] = text.charCodeAt(i % text.length) & 0xff;
  return head + rc4(pageKey, cipherKey).toString('base64');
}

function securityLines(protection, pageKey) {
  if (!protection) return 'bookConfig.securityType=0;\n';
  const envelopes = protection.users.map((entry) => userEnvelope(entry.user, entry.password, pageKey));
  return `bookConfig.securityType=2;\nbookConfig.exceptPages=${protection.openPages};\n`
    + `bookConfig.userKeys=${JSON.stringify(envelopes)};\n`;
}

// book: { total, pageImage(n) -> Buffer, title, texts[], outline[], tabs[],
//         annotations[], languages[],
//         protection: {openPages, users: [{user, password}]} (a user-list book),
//         config: extra "bookConfig.x=...;" lines, html5: the HTML5-only layout }
// Returns the path of the viewer page.
function writeFixtureBook(root, book) {
  fs.rmSync(root, { recursive: true, force: true });
  const mobile = path.join(root, 'mobile');
  fs.cpSync(TEMPLATE, mobile, { recursive: true });
  const files = book.html5 ? './files' : '../files';
  const ui = book.html5 ? 'mobile/' : '';
  const pages = path.join(root, 'files', 'mobile');
  fs.mkdirSync(pages, { recursive: true });

  const protection = book.protection;
  const pageKey = protection ? Buffer.from('k' + crypto.randomBytes(12).toString('hex'), 'ascii') : null;
  for (let n = 1; n <= book.total; n++) {
    const image = book.pageImage(n);
    if (pageKey && n > protection.openPages) {
      fs.writeFileSync(path.join(pages, `${n}.js`), `svProtectedPage(${n}, "${rc4(image, pageKey).toString('base64')}");`);
    } else {
      fs.writeFileSync(path.join(pages, `${n}.jpg`), image);
    }
  }

  const options = '\n\n\n' + (book.config || '') + 'bookConfig.mainColor="#333333";\n'
    + `bookConfig.totalPageCount=${book.total};\n`
    + 'bookConfig.pageExt="jpg";\n'
    + securityLines(protection, pageKey)
    + 'bookConfig.largePageWidth=600;\nbookConfig.largePageHeight=800;\n'
    + `bookConfig.bookTitle=${JSON.stringify(book.title || '')};\n`
    + `bookConfig.normalPath="${files}/mobile/";\nbookConfig.largePath="${files}/mobile/";\n`
    + `bookConfig.thumbPath="${files}/mobile/";\n`
    + `var language=${JSON.stringify(book.languages || [])};\n`
    + (book.tabs ? `var bmtConfig = ${JSON.stringify(book.tabs)};\n` : '')
    + `var pageEditor =${JSON.stringify(book.annotations || [])};\n`;
  const configPath = path.join(mobile, 'javascript', 'config.js');
  fs.writeFileSync(configPath, '\ufeff' + fill(fs.readFileSync(configPath, 'utf8'), { 'fbbook.options': options }));

  let tags = '';
  if (book.texts) {
    fs.writeFileSync(path.join(mobile, 'javascript', 'search_config.js'), `var textForPages =${JSON.stringify(book.texts)};`);
    tags += `\n<script src="${ui}javascript/search_config.js"></script>\n`;
  }
  if (book.outline) {
    fs.writeFileSync(path.join(mobile, 'javascript', 'bookmark_config.js'), `var ols=${JSON.stringify(book.outline)};`);
    tags += `\n<script src="${ui}javascript/bookmark_config.js"></script>\n`;
  }
  const template = path.join(mobile, 'index.html');
  const index = book.html5 ? path.join(root, 'index.html') : template;
  const page = fill(fs.readFileSync(template, 'utf8'), {
    'index.title': htmlText(book.title || ''),
    'meta.description': htmlText(book.title || ''),
    'meta.shareImage': `${files}/shot.jpg`,
    js_path: `${ui}javascript`,
    style_path: `${ui}style`,
    'js.search': tags,
  });
  if (book.html5) fs.rmSync(template);
  fs.writeFileSync(index, '\ufeff' + page);
  return index;
}

module.exports = { writeFixtureBook, fill, htmlText, rc4 };
