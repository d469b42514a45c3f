#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// One window of the tour: `open` builds it with sample content and shows it
// (with any sheet or tool window it brings); the tour then photographs every
// window on screen and deletes what `open` returned: the window itself, or
// the object that owns the windows.
using TourStopOpener = std::function<std::unique_ptr<QObject>()>;

struct TourStop
{
    QString name;
    TourStopOpener open;
};

// The stops of the tour, in the order they were registered. Each window file
// of the tour registers its stops with a static TourStopRegistration.
class TourStops
{
public:
    static std::vector<TourStop> &all();
};

struct TourStopRegistration
{
    TourStopRegistration(const QString &name, TourStopOpener open);
};
