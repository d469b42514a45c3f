#include "TourStop.h"

std::vector<TourStop> &TourStops::all()
{
    static std::vector<TourStop> stops;
    return stops;
}

TourStopRegistration::TourStopRegistration(const QString &name, std::function<std::unique_ptr<QWidget>()> open)
{
    TourStops::all().push_back({name, std::move(open)});
}
