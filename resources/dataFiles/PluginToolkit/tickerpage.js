// The settings page of both news tickers: news lines with links, loop and
// speed in the news file, the title line's text, size and colour in the
// title file. `vertical` is what the page writes into the news file.
(function (root) {
  'use strict';
  var K = root.PageKit;

  root.TickerPage = function (vertical) {
    var $ = function (id) { return document.getElementById(id); };
    var titleDoc = null;
    var list = new K.RowList($('list'), [{ key: 'li', title: 'Caption' }, { key: 'links', title: 'URL' }], function (row) {
      $('btnRemove').hidden = !row;
      $('txtCaption').value = row ? row.li : '';
      $('txtURL').value = row ? row.links : '';
    });

    function infoOf(doc) {
      return doc ? K.firstChild(doc.documentElement, 'info') : null;
    }

    root.loadData = function (newsText, titleText) {
      var news = K.parseXml(newsText);
      var element = news && news.documentElement;
      if (element && element.tagName === 'news') {
        $('btnLoopMode').checked = element.getAttribute('loop') === 'true';
        $('txtScrollSpeed').value = element.getAttribute('speed') || '';
      }
      list.rows = K.childrenNamed(element, 'li').map(function (li) {
        return { li: li.textContent, links: li.getAttribute('links') || '' };
      });
      titleDoc = K.parseXml(titleText);
      var info = infoOf(titleDoc);
      if (info) {
        $('txtTitleCaption').value = K.firstChild(info, 'title') ? K.firstChild(info, 'title').textContent : '';
        $('txtTitleFontSize').value = K.firstChild(info, 'fontsize') ? K.firstChild(info, 'fontsize').textContent : '';
        var colour = K.firstChild(info, 'fontcolor');
        $('btnTitleFontColor').value = K.fromHexRgb(colour && colour.textContent).toLowerCase();
      }
      list.select(-1);
    };

    $('btnAdd').addEventListener('click', function () {
      if (!$('txtCaption').value) {
        alert(K.t('Warming:') + '\n' + K.t('The caption is null, please input the caption first!'));
        return;
      }
      list.add({ li: $('txtCaption').value, links: $('txtURL').value });
    });
    $('btnRemove').addEventListener('click', function () { list.remove(); });
    [['txtCaption', 'li'], ['txtURL', 'links']].forEach(function (pair) {
      $(pair[0]).addEventListener('input', function () {
        var row = list.selected();
        if (!row) return;
        row[pair[1]] = $(pair[0]).value;
        list.render();
      });
    });
    K.numberField($('txtTitleFontSize'), 30, '30', '10',
      'The font size value range 10-30 is recommended, Are you insist to use the input value ?');
    K.numberField($('txtScrollSpeed'), 99, '99', '1',
      'The rotate delay range 1-99 is recommended, Are you insist to use the input value ?');

    // The news file, and the title file when there is one with its "info".
    root.onSave = function () {
      var info = infoOf(titleDoc);
      if (info) {
        var set = function (name, value) {
          var child = K.firstChild(info, name);
          if (child) child.textContent = value;
        };
        set('title', $('txtTitleCaption').value);
        set('fontsize', $('txtTitleFontSize').value);
        set('fontcolor', K.toHexRgb($('btnTitleFontColor').value));
      }
      if (K.linkCheck(list.rows, 'links')) {
        var row = list.selected();
        if (row) $('txtURL').value = row.links;
        list.render();
      }
      var doc = K.newDocument('news');
      var news = doc.documentElement;
      news.setAttribute('loop', $('btnLoopMode').checked ? 'true' : 'false');
      news.setAttribute('vertical', vertical ? 'true' : 'false');
      news.setAttribute('speed', $('txtScrollSpeed').value);
      list.rows.forEach(function (row) {
        news.appendChild(K.cdataElement(doc, 'li', row.li)).setAttribute('links', row.links);
      });
      return info ? [K.serialize(doc), K.serialize(titleDoc)] : K.serialize(doc);
    };
  };
})(this);
