// The settings page of both news tickers: news lines with links, loop and
// speed in the news file, the title line's text, size and colour in the
// title file. `vertical` is what the page writes into the news file.
// Its controls are built here, from fixed texts only.
(function (root) {
  'use strict';
  var K = root.PageKit;

  // The page's controls; `heading` is the English name of the ticker.
  function build(heading) {
    var words = function (text) { return '<span data-text="' + text + '">' + text + '</span>'; };
    var field = function (id, text, wide, type) {
      return '<label for="' + id + '" data-text="' + text + '">' + text + '</label><input id="' + id + '"'
        + (wide ? ' class="wide"' : '') + ' type="' + (type || 'text') + '">';
    };
    document.body.innerHTML = '<h1 data-text="' + heading + '">' + heading + '</h1>'
      + '<fieldset><legend data-text="Title">Title</legend><div class="form">' + field('txtTitleCaption', 'Title', true)
      + field('txtTitleFontSize', 'Font size') + field('btnTitleFontColor', 'Font color', false, 'color') + '</div></fieldset>'
      + '<div class="scroll"><table id="list" class="rows"></table></div>'
      + '<div class="buttons"><button id="btnAdd">' + words('Add') + '</button><button id="btnRemove">' + words('Remove')
      + '</button><button id="btnSave">' + words('Save') + '</button></div><div class="form">' + field('txtCaption', 'Caption', true) + field('txtURL', 'URL', true)
      + field('txtScrollSpeed', 'Speed') + '<label><input id="btnLoopMode" type="checkbox"> ' + words('Loop') + '</label></div>';
  }

  root.TickerPage = function (vertical, heading) {
    build(heading);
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
      if (!K.captionGiven($('txtCaption').value)) return;
      list.add({ li: $('txtCaption').value, links: $('txtURL').value });
      K.saveNow();
    });
    $('btnRemove').addEventListener('click', function () { if (list.remove()) K.saveNow(); });
    $('btnTitleFontColor').addEventListener('change', function () { K.saveNow(); });
    $('btnLoopMode').addEventListener('change', function () { K.saveNow(); });
    K.saveButton();
    K.bindFields(list, [['txtCaption', 'li'], ['txtURL', 'links']]);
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
