// The design area on its own, with the "Neat" template in its "Black" style:
// once in the simple mode, once in the advanced mode. With SV_TOUR_FULL_SCREEN
// set the area fills the screen, to check it at large sizes too.
#include "TourStop.h"

#include "book/FlashTemplate.h"
#include "ui/controls/CellButton.h"
#include "ui/main/DesignArea.h"
#include "ui/main/DesignTopView.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
std::unique_ptr<QWidget> designArea(bool simpleMode)
{
    auto *flashTemplate = new FlashTemplate;
    flashTemplate->loadTemplate(QStringLiteral("Neat"),
                                FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Black")));
    auto area = std::make_unique<DesignArea>();
    // The area's children are gone by the time it reports its end.
    QObject::connect(area.get(), &QObject::destroyed, [flashTemplate] { delete flashTemplate; });
    area->setFlashTemplate(flashTemplate);
    area->setWindowTitle(flashTemplate->tmplName());
    if (qEnvironmentVariableIsSet("SV_TOUR_FULL_SCREEN"))
        area->resize(QGuiApplication::primaryScreen()->availableSize());
    else
        area->resize(420, 760);
    area->move(0, 0);
    area->show();
    if (simpleMode)
        area->topView()->button()->click();
    return area;
}

const TourStopRegistration simpleMode(QStringLiteral("design-simple-mode"), [] { return designArea(true); });
const TourStopRegistration advancedMode(QStringLiteral("design-advanced-mode"), [] { return designArea(false); });
} // namespace
