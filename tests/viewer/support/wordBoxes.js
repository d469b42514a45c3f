'use strict';
// Where things sit on a page: the word boxes a book's writer stored for a
// page, and the boxes of marks and links as fractions of their page on screen.
const fs = require('node:fs');
const path = require('node:path');

// The words of page `n` of the book whose viewer page is `index`, each
// {text, x, y, w, h} in fractions of the page.
function wordBoxes(index, n) {
  const script = path.join(path.dirname(path.dirname(index)), 'files', 'search', 'position', `${n}.js`);
  let data = null;
  new Function('svTextPositions', fs.readFileSync(script, 'utf8'))((page, value) => { data = value; });
  return data.boxes.map(([x, y, w, h, text]) => ({ text, x: x / data.width, y: y / data.height, w: w / data.width, h: h / data.height }));
}

// The boxes of the elements matching `selector` on page `n` as fractions of
// the page element, and the page's size on screen.
async function boxesOnPage(page, n, selector) {
  return page.evaluate(({ n, selector }) => {
    const element = document.querySelector(`.sv-book .sv-page[data-page="${n}"]`);
    const frame = element.getBoundingClientRect();
    const boxes = Array.from(element.querySelectorAll(selector)).map((node) => {
      const box = node.getBoundingClientRect();
      return { x: (box.left - frame.left) / frame.width, y: (box.top - frame.top) / frame.height,
        w: box.width / frame.width, h: box.height / frame.height, current: node.classList.contains('sv-hit-current') };
    });
    return { boxes, width: frame.width, height: frame.height };
  }, { n, selector });
}

// Whether two boxes in page fractions agree to within `pixels` on a page of `size`.
function sameBox(a, b, size, pixels = 1) {
  return Math.abs(a.x - b.x) * size.width <= pixels && Math.abs(a.w - b.w) * size.width <= pixels
    && Math.abs(a.y - b.y) * size.height <= pixels && Math.abs(a.h - b.h) * size.height <= pixels;
}

module.exports = { wordBoxes, boxesOnPage, sameBox };
