/*
 * Reads and clicks elements of a web page by running scripts in it. evaluate() turns the
 * asynchronous script call into a waiting one by running the event loop; the other two build on
 * it, one reading an element's style and the other asking for its position and sending mouse
 * events there.
 */
#include "GalleryView.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

QVariant GalleryView::evaluate(QWebEngineView *view, const QString &script, int limitMs)
{
    // The answer may come after the time limit, when this function has returned. The callback
    // shares ownership of the slot, so it still has somewhere to write.
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    (void)QTest::qWaitFor([&] { return result->has_value(); }, limitMs);
    return result->value_or(QVariant());
}

bool GalleryView::isShown(QWebEngineView *view, const QString &elementId)
{
    // Reads the element's inline style, so a display set by a style sheet is not seen. A missing
    // element counts as not shown.
    return evaluate(view, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                         "return !!e && e.style.display!='none';})()")
                              .arg(elementId))
        .toBool();
}

bool GalleryView::click(QWebEngineView *view, const QString &elementId)
{
    // Scrolling comes first because the rectangle is measured from the visible part of the page. A
    // missing element gives null, which becomes an empty list and fails the size check below.
    const QVariantList centre =
        evaluate(view, QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return null;"
                                      "var t=e.firstElementChild||e;t.scrollIntoView({block:'center'});"
                                      "var r=t.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                           .arg(elementId))
            .toList();
    if (centre.size() != 2)
        return false;
    // The web view takes its input through an inner widget, its focus proxy; events sent to the
    // outer view would not reach the page.
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    const QPoint at(int(centre.at(0).toDouble()), int(centre.at(1).toDouble()));
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}
