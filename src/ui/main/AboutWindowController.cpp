/*
 * Runs a frameless box whose labels and button lie on top of an AboutView, and cuts the window to
 * that view's picture. The constructor lays out the controls, fixes the size to the picture and
 * then fills in the texts; the resize that follows sets the mask. Having no title bar, the box is
 * dragged by its own mouse handlers: a press records the point that was hit and tries to hand the
 * move to the windowing system, and later mouse moves shift the window only if that was refused.
 */
#include "ui/main/AboutWindowController.h"

#include "core/AppStrings.h"
#include "core/ProductIdentity.h"
#include "platform/AppPaths.h"
#include "ui/controls/WindowUtility.h"
#include "ui/main/AboutView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// The texts sit on the picture's card, beside and below its book mark
// (72 units square at 28, 28) and clear of its turned corner at the bottom
// right; the picture's accent line runs between the name and the rest.
constexpr int kCardMargin = 28;
constexpr int kBottomMargin = 22;
constexpr int kMarkSize = 72;
constexpr int kMarkGap = 20;
constexpr int kBelowLine = 14;
constexpr int kClearOfCorner = 40;

// The card is light whatever the desktop's colours, so the texts on it keep
// dark colours of their own.
QPalette cardPalette(const QPalette &desktop)
{
    // This constructor takes the button and window colours and derives the other roles from them;
    // the text roles are then set outright, and only the highlight pair follows the desktop.
    QPalette card(QColor(0xef, 0xef, 0xef), QColor(0xff, 0xff, 0xff));
    card.setColor(QPalette::WindowText, QColor(0x2b, 0x2b, 0x2b));
    card.setColor(QPalette::Text, QColor(0x2b, 0x2b, 0x2b));
    card.setColor(QPalette::ButtonText, QColor(0x2b, 0x2b, 0x2b));
    card.setColor(QPalette::Highlight, desktop.color(QPalette::Highlight));
    card.setColor(QPalette::HighlightedText, desktop.color(QPalette::HighlightedText));
    return card;
}

QString filled(const QString &text, const QString &value)
{
    // Works on a copy, so the caller's text stays as it was. "Version %@" with "1.2" becomes
    // "Version 1.2", and a text without the mark comes back unchanged.
    return QString(text).replace(QLatin1String("%@"), value);
}
} // namespace

AboutWindowController::AboutWindowController(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_view(new AboutView(this))
    , m_lblName(new QLabel(m_view))
    , m_lblVersion(new QLabel(m_view))
    , m_lblAttribution(new QLabel(m_view))
    , m_lblWebsite(new QLabel(m_view))
    , m_btnClose(new QPushButton(m_view))
{
    // Only what the picture and the controls draw is seen.
    setAttribute(Qt::WA_TranslucentBackground);
    // Set on the window, the palette is inherited by the view, the labels and the button.
    setPalette(cardPalette(palette()));
    const QString title = filled(loadAppString(QStringLiteral("AboutWindowC-About %@"), QStringLiteral("About %@")),
                                 AppPaths::appName().trimmed());
    setWindowTitle(title);
    setAccessibleName(title);
    buildLayout();
    // The view fills the window without margins, so the picture fits exactly and the box cannot be
    // resized by the user.
    setFixedSize(m_view->pictureSize());
    fillLabels();
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutWindowController::buildLayout()
{
    m_lblName->setObjectName(QStringLiteral("lblName"));
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblAttribution->setObjectName(QStringLiteral("lblAttribution"));
    m_lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));

    QFont nameFont = m_lblName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    m_lblName->setFont(nameFont);
    m_lblAttribution->setWordWrap(true);
    // Without text interaction these labels let mouse presses through to the window, so the box
    // can be dragged by them too. The web site label is left out because its text may be a link.
    for (QLabel *label : {m_lblName, m_lblVersion, m_lblAttribution})
        label->setTextInteractionFlags(Qt::NoTextInteraction);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(2);
    // The stretches above and below keep name and version centred beside the mark.
    heading->addStretch();
    heading->addWidget(m_lblName);
    heading->addWidget(m_lblVersion);
    heading->addStretch();
    auto *top = new QHBoxLayout;
    // Leaves 72 + 20 = 92 units free at the left; with the card's margin of 28 the texts start 120
    // units from the edge.
    top->addSpacing(kMarkSize + kMarkGap);
    top->addLayout(heading, 1);
    // The strut keeps this row at least as high as the mark even when the two labels need less, so
    // the texts below the line do not move up into it.
    top->addStrut(kMarkSize);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnClose);
    // Together with the card's margin this holds the button 28 + 40 = 68 units from the right
    // edge.
    bottom->addSpacing(kClearOfCorner);

    auto *card = new QVBoxLayout(m_view);
    card->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kBottomMargin);
    card->setSpacing(8);
    card->addLayout(top);
    card->addSpacing(kBelowLine);
    card->addWidget(m_lblAttribution);
    card->addWidget(m_lblWebsite);
    // Takes up the spare height, which pushes the button row to the bottom.
    card->addStretch(1);
    card->addLayout(bottom);

    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_view);

    m_btnClose->setDefault(true);
    m_btnClose->setAutoDefault(true);
    m_btnClose->setText(loadAppString(QStringLiteral("AboutWindowC-Close"), QStringLiteral("Close")));
    m_btnClose->setAccessibleName(m_btnClose->text());
    setTabOrder(m_lblWebsite, m_btnClose);
}

void AboutWindowController::fillLabels()
{
    const QString name = AppPaths::appName().trimmed();
    m_lblName->setText(name);
    m_lblName->setAccessibleName(name);
    const QString version = filled(
        loadAppString(QStringLiteral("AboutWindowC-Version %@"), QStringLiteral("Version %@")), AppPaths::version());
    m_lblVersion->setText(version);
    m_lblVersion->setAccessibleName(version);
    const QString attributionText =
        QStringLiteral("Made by Tamberlo. Free software under the GNU General Public License, version 3 or later.");
    // The whole English sentence is part of the key, so changing its wording also changes the key
    // it is looked up by.
    const QString attribution = loadAppString(QStringLiteral("AboutWindowC-") + attributionText, attributionText);
    m_lblAttribution->setText(attribution);
    m_lblAttribution->setAccessibleName(attribution);
    // The address is a setting: a value that is no web address stays plain text.
    const QString website = ProductIdentity::companyWebsite();
    WindowUtility::setHyperlinkToTextField(m_lblWebsite, website, QUrl(website));
}

void AboutWindowController::OpenAboutWindow(bool fromMenu, QWidget *parent)
{
    if (!parent) {
        AboutWindowController box;
        box.runModal(fromMenu);
        return;
    }
    // The empty name matches any box, and the search stops at direct children so that a box
    // belonging to a nested window is not taken for this parent's.
    auto *box = parent->findChild<AboutWindowController *>(QString(), Qt::FindDirectChildrenOnly);
    if (!box)
        box = new AboutWindowController(parent);
    box->runModal(fromMenu);
}

// The argument is not used. Focus is set on every run because a box that is kept and shown again
// could otherwise still have it on another control.
void AboutWindowController::runModal(bool)
{
    m_btnClose->setFocus();
    exec();
}

QPoint AboutWindowController::initialLocation() const
{
    return m_initialLocation;
}

void AboutWindowController::setInitialLocation(const QPoint &location)
{
    m_initialLocation = location;
}

QPoint AboutWindowController::draggedOrigin(const QPoint &origin, const QPoint &location,
                                            const QPoint &initialLocation, const QRect &visibleArea)
{
    // The window shifts by the distance between the press and the current point. From (100, 30),
    // pressed at (50, 20) and now at (40, 5), it would go to (90, 15); if the visible area starts
    // at y = 27, it stops at (90, 27).
    QPoint moved = origin + location - initialLocation;
    if (!visibleArea.isEmpty() && moved.y() < visibleArea.top())
        moved.setY(visibleArea.top());
    return moved;
}

void AboutWindowController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Recorded before the system is asked to move the window, since the mouse handler needs this
    // point when the system declines.
    setInitialLocation(event->position().toPoint());
    // Where the windowing system moves windows itself (Wayland lets no
    // program place its own), it does; elsewhere the box follows the mouse.
    m_movedBySystem = windowHandle() && windowHandle()->startSystemMove();
    event->accept();
}

void AboutWindowController::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_movedBySystem) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // Without a screen the rectangle is empty, which draggedOrigin() takes as no limit.
    const QRect visible = screen() ? screen()->availableGeometry() : QRect();
    // Positions are relative to the window, which follows the mouse, so the pointer comes back to
    // the pressed point after each move. That is why the recorded point stays the same for the
    // whole drag.
    move(draggedOrigin(pos(), event->position().toPoint(), m_initialLocation, visible));
    event->accept();
}

void AboutWindowController::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The window takes the picture's shape, also where no compositor draws
    // the transparent parts as such.
    setMask(m_view->pictureShape(size()));
}
