#pragma once

#include <QObject>
#include <QVariantMap>

#include <functional>

// The one object a gallery page sees (as window.jsViewOn). It has no
// properties and no signals: the page can only hand over its clicks.
class GalleryPageObject : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariantMap &click)>;
    explicit GalleryPageObject(Handler handler, QObject *parent = nullptr);

    // `click`: "sourceId", "parentId", "parentClass", "grandparentId" and, for a
    // download button, "attributes" (its attribute names and values).
    Q_INVOKABLE void webButtonClick(const QVariantMap &click);

private:
    Handler m_handler;
};
