// The About box over the window that opens it.
#include "TourStop.h"

#include "ui/main/AboutWindowController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const TourStopRegistration aboutBox(QStringLiteral("about-box"), [] {
    auto owner = std::make_unique<QWidget>();
    owner->setWindowTitle(QStringLiteral("Sorvane Studio"));
    auto *layout = new QVBoxLayout(owner.get());
    // Stands in for the main window; the product name is no interface text.
    auto *note = new QLabel(QStringLiteral("Sorvane Studio"), owner.get());
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    owner->resize(720, 480);
    owner->move(0, 0);
    owner->show();
    auto *box = new AboutWindowController(owner.get());
    box->show();
    return owner;
});
} // namespace
