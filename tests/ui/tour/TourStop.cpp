/*
 * Holds the stops in a list made on first use, so static registrations can fill it whatever order
 * their files initialize in.
 */
#include "TourStop.h"

std::vector<TourStop> &TourStops::all()
{
    static std::vector<TourStop> stops;
    return stops;
}

TourStopRegistration::TourStopRegistration(const QString &name, TourStopOpener open)
{
    TourStops::all().push_back({name, std::move(open)});
}
