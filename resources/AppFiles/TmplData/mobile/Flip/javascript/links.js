// The book's annotations on its pages: link areas (web and mail addresses open
// per the book's window setting, page targets turn the book), text boxes and
// pictures of the book's "files/pageConfig/" folder; anything else is ignored.
(function (SV) {
  'use strict';

  var PAGE_ACTION = /GotoPage$/;
  var URL_ACTION = /OpenURL$/;
  var TEXT_TYPE = /TAnnoText$/;
  var IMAGE_TYPE = /TAnnoImage$/;
  // As the writer addresses them from the viewer page ("./" or "../files/pageConfig/").
  var PICTURE = /^\.\.?\/files\/pageConfig\/[^/\\?#]+\.(jpe?g|png|gif|webp|svg)$/i;

  function fraction(value) {
    var number = parseFloat(value);
    return isFinite(number) ? SV.clamp(number, 0, 1) : null;
  }

  function areaOf(anno) {
    var location = anno && anno.location;
    if (!location) return null;
    var box = [location.x, location.y, location.width, location.height].map(fraction);
    return box.indexOf(null) >= 0 || box[2] <= 0 || box[3] <= 0 ? null : box;
  }

  function linkOf(anno, book) {
    var action = anno && anno.action;
    if (!action || typeof action.actionType !== 'string') return null;
    if (URL_ACTION.test(action.actionType)) {
      var url = SV.safeUrl(String(action.url || ''), false);
      return url ? { url: url } : null;
    }
    if (PAGE_ACTION.test(action.actionType)) {
      var page = parseInt(action.pageIndex, 10);
      return page >= 1 && page <= book.total ? { page: page } : null;
    }
    return null;
  }

  function colourOf(value) {
    var match = /^(?:0x|#)?([0-9a-f]{6})$/i.exec(String(value || ''));
    return match ? '#' + match[1] : '#000000';
  }

  // A text box: its lines (written with "<br/>" between them) as plain text,
  // its size a share of the page's height.
  function textOf(anno) {
    if (!TEXT_TYPE.test(String(anno.annotype || '')) || typeof anno.text !== 'string') return null;
    var box = SV.el('div', { className: 'sv-anno-text' });
    anno.text.split('<br/>').forEach(function (line, i) {
      if (i) box.appendChild(document.createElement('br'));
      box.appendChild(document.createTextNode(line));
    });
    var style = anno.style || {};
    var size = fraction(style.fontSize);
    box.style.color = colourOf(style.color);
    box.style.fontSize = 'calc(var(--page-height, 1000px) * ' + (size > 0 ? size : 0.03) + ')';
    return box;
  }

  function pictureOf(anno) {
    var url = anno.image && String(anno.image.url || '');
    if (!IMAGE_TYPE.test(String(anno.annotype || '')) || !PICTURE.test(url)) return null;
    var picture = SV.el('img', { className: 'sv-anno-image', alt: '' });
    picture.src = url;
    return picture;
  }

  function shownPages() {
    return Array.prototype.map.call(SV.view.bookElement().querySelectorAll('.sv-page[data-page]'), function (element) {
      return { element: element, page: parseInt(element.getAttribute('data-page'), 10), locked: element.classList.contains('sv-locked') };
    });
  }

  function place(element, box) {
    element.style.left = box[0] * 100 + '%';
    element.style.top = box[1] * 100 + '%';
    element.style.width = box[2] * 100 + '%';
    element.style.height = box[3] * 100 + '%';
  }

  SV.links = {
    init: function (book) {
      function addLinks(built) {
        var annos = book.annotations[built.page - 1];
        if (built.locked || !Array.isArray(annos)) return;
        var layer = SV.el('div', { className: 'sv-links' });
        layer.style.setProperty('--link-color', book.linkColor);
        layer.style.setProperty('--link-alpha', String(book.linkAlpha));
        annos.forEach(function (anno) {
          var box = areaOf(anno);
          var item = box && (textOf(anno) || pictureOf(anno));
          if (item) {
            place(item, box);
            layer.appendChild(item);
            return;
          }
          var link = box && linkOf(anno, book);
          if (!link) return;
          var area;
          if (link.url) {
            // Not draggable: a drag from a link turns the page.
            area = SV.el('a', { className: 'sv-link', href: link.url, target: book.linkTarget, rel: 'noopener noreferrer', title: link.url, draggable: 'false' });
            area.appendChild(SV.el('span', { className: 'sv-visually-hidden' }, SV.t('linkOpen') + ': ' + link.url));
          } else {
            area = SV.el('button', { type: 'button', className: 'sv-link', title: SV.t('pageLabel') + ' ' + link.page });
            area.appendChild(SV.el('span', { className: 'sv-visually-hidden' }, SV.t('pageLabel') + ' ' + link.page));
            area.addEventListener('click', function () { SV.jumpTo(link.page); });
          }
          place(area, box);
          layer.appendChild(area);
        });
        // Text sizes follow the page's height, also as the page is zoomed or resized.
        if (layer.querySelector('.sv-anno-text') && window.ResizeObserver) {
          new ResizeObserver(function (entries) {
            layer.style.setProperty('--page-height', entries[0].contentRect.height + 'px');
          }).observe(layer);
        }
        var old = built.element.querySelector('.sv-links');
        if (old) old.remove();
        if (layer.firstChild) built.element.appendChild(layer);
      }

      SV.bus.on('page-built', addLinks);
      // The annotations may arrive after the first pages: the shown ones get their links then.
      SV.bus.on('annotations', function () { shownPages().forEach(addLinks); });
    }
  };
})(window.SV = window.SV || {});
