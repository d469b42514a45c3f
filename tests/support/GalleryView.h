#pragma once

#include "support/PageScript.h"

#include <QPoint>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

// Reading and clicking a gallery page as the user does.
namespace GalleryView {
// The script's value, waiting for it (an invalid value after `limitMs`).
// isShown: whether the element's state is shown ("installed_btnStyle1" ...).
// click: a mouse click in the middle of the element's first child (the page's
// buttons hold their label in a span); false when the element is missing.
inline QVariant evaluate(QWebEngineView *view, const QString &script, int limitMs = 5000)
{
    return PageScript::evaluate(*view->page(), script, limitMs).value_or(QVariant());
}

inline bool isShown(QWebEngineView *view, const QString &elementId)
{
    return evaluate(view, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                         "return !!e && e.style.display!='none';})()")
                              .arg(elementId))
        .toBool();
}

inline bool click(QWebEngineView *view, const QString &elementId, int limitMs = 5000)
{
    const QVariantList centre =
        evaluate(view, QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return null;"
                                      "var t=e.firstElementChild||e;t.scrollIntoView({block:'center'});"
                                      "var r=t.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                           .arg(elementId),
                 limitMs)
            .toList();
    if (centre.size() != 2)
        return false;
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    const QPoint at(int(centre.at(0).toDouble()), int(centre.at(1).toDouble()));
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}
} // namespace GalleryView
