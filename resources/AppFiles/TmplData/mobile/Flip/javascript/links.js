// Link areas of the book's annotations: web and mail addresses open per the
// book's window setting, page targets turn the book; any other action is ignored.
(function (SV) {
  'use strict';

  var PAGE_ACTION = /GotoPage$/;
  var URL_ACTION = /OpenURL$/;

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

  function shownPages() {
    return Array.prototype.map.call(SV.view.bookElement().querySelectorAll('.sv-page[data-page]'), function (element) {
      return { element: element, page: parseInt(element.getAttribute('data-page'), 10), locked: element.classList.contains('sv-locked') };
    });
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
          var link = box && linkOf(anno, book);
          if (!link) return;
          var area;
          if (link.url) {
            area = SV.el('a', { className: 'sv-link', href: link.url, target: book.linkTarget, rel: 'noopener noreferrer', title: link.url });
            area.appendChild(SV.el('span', { className: 'sv-visually-hidden' }, SV.t('linkOpen') + ': ' + link.url));
          } else {
            area = SV.el('button', { type: 'button', className: 'sv-link', title: SV.t('pageLabel') + ' ' + link.page });
            area.appendChild(SV.el('span', { className: 'sv-visually-hidden' }, SV.t('pageLabel') + ' ' + link.page));
            area.addEventListener('click', function () { SV.jumpTo(link.page); });
          }
          area.style.left = box[0] * 100 + '%';
          area.style.top = box[1] * 100 + '%';
          area.style.width = box[2] * 100 + '%';
          area.style.height = box[3] * 100 + '%';
          layer.appendChild(area);
        });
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
