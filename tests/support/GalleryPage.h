/*
 * Builds a whole gallery page as UTF-8 HTML from a list of items. Each item becomes a card whose
 * element ids end in its number, and the page's script finds buttons and state labels through
 * those ids. The buttons carry no click handlers of their own, so whoever loads the page has to
 * attach them and call the script's functions.
 */
#pragma once

#include <QList>
#include <QString>

// The stand-in gallery page: the items with the button identifiers, the
// attributes and the script functions every gallery page provides. An item
// is installed when its "installed_btnStyle<n>" state is shown. The page
// finishes loading only once its "logo.png" (beside it) has arrived.
namespace GalleryPage {

// What one card's download button carries; the script's getters read the names and URLs back from
// the attributes. An empty templateName makes setInstalled() match the item for whatever template
// it is given.
struct Item
{
    QString templateName; // "tmplname"
    QString styleName;    // "stylename"
    QString version;      // "tmplversion"
    QString templateURL;  // "tmplurl"
    QString styleURL;     // "styleurl"
};

// The values land in double-quoted attributes as well as in element text, so markup characters and
// quotes have to become entities.
inline QString escaped(const QString &value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

inline QByteArray html(const QString &title, const QList<Item> &items)
{
    QString cards;
    for (int i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        // Cards count from 1 without gaps, because setInstalled() starts at btnStyle1 and stops at
        // the first number that has no button.
        const QString n = QString::number(i + 1);
        // Steps round the colour wheel so that neighbouring cards differ: item 1 gets 67, item 6
        // gets 402 % 360 = 42.
        const int hue = (i * 67) % 360;
        // All seven values go in with a single arg() call, which does not look for placeholders in
        // text it has just inserted: a style name holding "%7" stays as written instead of turning
        // into the hue.
        cards += QStringLiteral(R"HTML(
<div class="item" id="bg-kuangID%1">
  <div class="tempalt-a"><div class="shot" style="background:linear-gradient(135deg,hsl(%7,55%,70%),hsl(%7,45%,40%))"></div></div>
  <div class="name">%3</div><div class="sub">%2</div>
  <div class="buttons">
    <a class="download" id="btnStyle%1" tmplname="%2" stylename="%3" tmplversion="%4" tmplurl="%5" styleurl="%6"><span id="normal_btnStyle%1">Download</span><span id="downloading_btnStyle%1" style="display:none">0%</span><span id="installed_btnStyle%1" style="display:none">Installed</span></a>
    <a class="apply" id="btnApply%1"><span>Apply</span></a>
    <a class="cancel" id="btnCancel%1"><span>Cancel</span></a>
    <a class="out" href="https://example.org/item%1"><span>About</span></a>
  </div>
</div>)HTML")
                     .arg(n, escaped(item.templateName), escaped(item.styleName), escaped(item.version),
                          escaped(item.templateURL), escaped(item.styleURL), QString::number(hue));
    }
    // Title and cards also go in together, so a "%2" in the title is not replaced by the cards. In
    // the script, showState() shows one of a button's three labels and hides the others.
    // setDownloadPercent() rewrites the text on each call but switches to the downloading label
    // only between 1 and 99, so 0 and 100 leave the visible state alone.
    return QStringLiteral(R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%1</title>
<style>
body{font-family:sans-serif;margin:0;background:#f4f5f7;color:#222}
h1{font-size:20px;margin:0;padding:14px 18px;background:#2d3e50;color:#fff}
.items{display:flex;flex-wrap:wrap;gap:16px;padding:16px}
.item{background:#fff;border-radius:6px;box-shadow:0 1px 3px rgba(0,0,0,.2);width:210px;padding:10px}
.item.selected{outline:3px solid #3a7bd5}
.shot{height:120px;border-radius:4px;cursor:pointer}
.name{font-weight:bold;margin-top:8px}.sub{color:#666;font-size:13px}
.buttons{display:flex;gap:6px;margin-top:8px;flex-wrap:wrap}
.buttons a{display:inline-block;cursor:pointer;font-size:13px;border-radius:4px;text-decoration:none}
.buttons a span{display:inline-block;padding:5px 9px}
.download{background:#3a7bd5;color:#fff}.apply{background:#e4e7eb;color:#222}
.cancel{background:#f4d7d7;color:#822}.out{color:#3a7bd5}
</style>
<script>
function itemButton(id){return document.getElementById(id);}
function attributeOf(id,name){var b=itemButton(id);return b?(b.getAttribute(name)||''):'';}
function getDownloadTemplateName(id){return attributeOf(id,'tmplname');}
function getDownloadStyleName(id){return attributeOf(id,'stylename');}
function getDownloadTemplateURL(id){return attributeOf(id,'tmplurl');}
function getDownloadStyleURL(id){return attributeOf(id,'styleurl');}
function showState(id,state){['normal_','downloading_','installed_'].forEach(function(p){
  var e=document.getElementById(p+id);if(e){e.style.display=(p==state)?'inline-block':'none';}});}
function onStyleSelected(i){var all=document.querySelectorAll('.item');
  for(var k=0;k<all.length;k++){all[k].className='item'+((all[k].id=='bg-kuangID'+i)?' selected':'');}}
function getOnClickFun(i){return function(){onStyleSelected(String(i));};}
function cancelDownload(id){showState(id,'normal_');}
function setDownloadPercent(p,id){var e=document.getElementById('downloading_'+id);
  if(e){e.textContent=p+'%';}if(p>0&&p<100){showState(id,'downloading_');}}
function setInstalled(t,s){for(var i=1;i<=1000;i++){var b=itemButton('btnStyle'+i);if(!b)break;
  if(b.getAttribute('stylename')==s&&(!t||b.getAttribute('tmplname')==t||b.getAttribute('tmplname')=='')){showState('btnStyle'+i,'installed_');}}}
</script></head>
<body><h1><img class="logo" src="logo.png" width="18" height="18"> %1</h1><div class="items">%2
</div></body></html>
)HTML")
        .arg(escaped(title), cards)
        .toUtf8();
}

} // namespace GalleryPage
