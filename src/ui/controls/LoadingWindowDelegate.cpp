/*
 * Runs a frameless progress window whose frame and Cancel button last as long as it does, while
 * displayView throws away and rebuilds the indicator and message line. A request goes through
 * applyProgress, which lays the window out first if needed and then passes on the fraction,
 * message and title. Changes of layout, message or Cancel button end in fitToContent, which fixes
 * the size. Whether the work can be cancelled is kept in the Cancel button's hidden state, and
 * both ways of ending set the close mode before done().
 */
#include "ui/controls/LoadingWindowDelegate.h"

#include "core/AppStrings.h"
#include "ui/controls/ProgressSpinner.h"
#include "ui/controls/WrappedMessageLine.h"

#include <QCloseEvent>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

struct ModeLayout
{
    int minimumHeight;
    bool spinner;
    bool messageLine;
};

ModeLayout layoutForMode(int mode)
{
    switch (mode) {
    case 0:
        return {40, true, false};
    case 1:
        return {18, false, false};
    case 2:
        return {62, true, true};
    default:
        return {68, false, true};
    }
}

constexpr int kMinimumWidth = 320;
// QProgressBar counts in whole numbers, so a fraction is scaled to this many steps: 0.25 becomes
// 250.
constexpr int kBarSteps = 1000;

} // namespace

LoadingWindowDelegate::LoadingWindowDelegate(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setWindowTitle(loadAppString(QStringLiteral("LoadingWindowD-Loading..."), QStringLiteral("Loading...")));
    // Without a way to cancel there is nothing to type into: the window must
    // not take the keyboard from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    // Borderless, so the frame draws the window's edge.
    auto *frame = new QFrame(this);
    m_frame = frame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_content = new QVBoxLayout(frame);
    m_content->setContentsMargins(10, 4, 10, 4);
    m_content->setSpacing(4);

    const QString cancelText = loadAppString(QStringLiteral("LoadingWindowD-Cancel"), QStringLiteral("Cancel"));
    m_cancelButton = new QPushButton(cancelText, frame);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_cancelButton->setAccessibleName(cancelText);
    // Buttons in a QDialog are auto-default, so without this Return could press Cancel.
    m_cancelButton->setAutoDefault(false);
    // An explicit hide, so showing the window leaves the button hidden and isCancellable() starts
    // out false.
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &LoadingWindowDelegate::cancel);
    // A row of its own under the indicator: in the bar modes the bar spans
    // the window's width and would cover a button beside it.
    m_content->addWidget(m_cancelButton, 0, Qt::AlignRight);
}

void LoadingWindowDelegate::displayView()
{
    // Deleting a widget also takes it out of the layout. The pointers are cleared because
    // setDegreeValue, setMessage and applyProgress test them to see what exists.
    delete m_bar;
    m_bar = nullptr;
    delete m_spinner;
    m_spinner = nullptr;
    delete m_message;
    m_message = nullptr;

    const ModeLayout layout = layoutForMode(m_mode);
    const QString progressName = loadAppString(QStringLiteral("LoadingWindowD-Progress"), QStringLiteral("Progress"));
    QWidget *indicator = nullptr;
    if (layout.spinner) {
        m_spinner = new ProgressSpinner;
        indicator = m_spinner;
        // Index 0 puts the indicator above the Cancel button, which has been in the layout since
        // construction; the message line then goes between them at 1.
        m_content->insertWidget(0, m_spinner, 0, Qt::AlignHCenter);
    } else {
        m_bar = new QProgressBar;
        // An empty range makes the bar run as busy; setDegreeValue reads a maximum of 0 as "still
        // indeterminate".
        m_bar->setRange(0, 0);
        m_bar->setValue(0);
        m_bar->setMinimumHeight(20);
        indicator = m_bar;
        m_content->insertWidget(0, m_bar);
    }
    indicator->setObjectName(QStringLiteral("prgBar"));
    indicator->setAccessibleName(progressName);

    if (layout.messageLine) {
        m_message = new WrappedMessageLine;
        m_message->setObjectName(QStringLiteral("lblInfo"));
        m_message->setMinimumHeight(18);
        m_content->insertWidget(1, m_message);
    }

    // The least height must be set before fitting, and the fitting done before placing, since
    // centring uses the final size.
    m_leastHeight = layout.minimumHeight;
    fitToContent();
    placeOverOwner();
}

void LoadingWindowDelegate::fitToContent()
{
    // The mode's size is the least; other fonts, scales and a longer
    // message may need more.
    // What was shown or hidden inside the frame counts at once, not at the
    // next layout pass.
    m_content->invalidate();
    m_frame->updateGeometry();
    QLayout *content = layout();
    content->invalidate();
    content->activate();
    const int width = qMax(kMinimumWidth, content->totalMinimumSize().width());
    // The message wraps, so its height depends on the width chosen above. If the content needs 90
    // in mode 2, the window gets max(62, 90) = 90.
    const int height = content->hasHeightForWidth() ? content->totalHeightForWidth(width) : content->totalSizeHint().height();
    setFixedSize(width, std::max({m_leastHeight, height, content->totalMinimumSize().height()}));
}

void LoadingWindowDelegate::setDegreeValue(double fraction)
{
    // NaN is caught first, as qBound's comparisons cannot clamp it; 1.7 becomes 1.0.
    const double clamped = std::isnan(fraction) ? 0.0 : qBound(0.0, fraction, 1.0);
    if (m_spinner) {
        // Once determinate, an indicator stays so until displayView replaces it, even if the
        // switch is turned off meanwhile.
        if (m_isDispDegree)
            m_spinner->setIndeterminate(false);
        if (!m_spinner->isIndeterminate())
            m_spinner->setValue(clamped);
    } else if (m_bar) {
        if (m_isDispDegree && m_bar->maximum() == 0)
            m_bar->setRange(0, kBarSteps);
        if (m_bar->maximum() != 0)
            m_bar->setValue(qRound(clamped * kBarSteps));
    }
}

void LoadingWindowDelegate::setMessage(const QString &message)
{
    // An unchanged text skips the costly refit, so repeated progress requests may carry the same
    // message.
    if (!m_message || m_message->text() == message)
        return;
    m_message->setText(message);
    fitToContent();
}

void LoadingWindowDelegate::applyProgress(const QVariantMap &request)
{
    const int mode = request.value(QStringLiteral("mode"), m_mode).toInt();
    const bool showDegree = request.value(QStringLiteral("degree"), m_isDispDegree).toBool();
    const bool laidOut = m_bar || m_spinner;
    // Must come before the values below, which go to the new widgets. A rebuild empties the
    // message line, so a request that changes the mode without a "message" leaves it blank.
    if (!laidOut || mode != m_mode || showDegree != m_isDispDegree) {
        m_mode = mode;
        m_isDispDegree = showDegree;
        displayView();
    }

    const double count = request.value(QStringLiteral("count")).toDouble();
    const double index = request.value(QStringLiteral("index")).toDouble();
    // Index 3 of count 4 gives 0.75, or 750 on the bar; a missing count reads as 0 and avoids the
    // division.
    setDegreeValue(count != 0 ? index / count : 0.0);
    if (request.contains(QStringLiteral("message")))
        setMessage(request.value(QStringLiteral("message")).toString());
    if (request.contains(QStringLiteral("title")))
        setWindowTitle(request.value(QStringLiteral("title")).toString());
}

void LoadingWindowDelegate::setCancelHandler(std::function<void()> handler)
{
    // Drops the previous handler, so that one cancel does not call both.
    disconnect(m_cancelConnection);
    const bool cancellable = bool(handler);
    if (cancellable)
        m_cancelConnection = connect(this, &LoadingWindowDelegate::cancelRequested, this, std::move(handler));
    m_cancelButton->setVisible(cancellable);
    setAttribute(Qt::WA_ShowWithoutActivating, !cancellable);
    fitToContent();
    // Reachable by keyboard too: the window takes the keys while it can cancel.
    if (cancellable && isVisible()) {
        activateWindow();
        m_cancelButton->setFocus(Qt::OtherFocusReason);
    }
}

bool LoadingWindowDelegate::isCancellable() const
{
    // Asks isHidden() rather than isVisible(), because a button enabled before the window is shown
    // is not yet visible.
    return !m_cancelButton->isHidden();
}

void LoadingWindowDelegate::reject()
{
    if (isCancellable())
        cancel();
}

void LoadingWindowDelegate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!isCancellable())
        return;
    m_cancelButton->setFocus(Qt::OtherFocusReason);
    // Once the window is on screen: before that there is nothing to activate.
    QMetaObject::invokeMethod(this, [this] {
        // Checked again because the window may have closed or lost its handler before this queued
        // call runs.
        if (isVisible() && isCancellable())
            activateWindow();
    }, Qt::QueuedConnection);
}

// Does not call QDialog's handler, which would go through reject() and so count as a cancel or be
// refused. A window already hidden keeps its close mode.
void LoadingWindowDelegate::closeEvent(QCloseEvent *event)
{
    // A close that is not a cancel means the work is over.
    if (isVisible()) {
        m_closeMode = 1;
        done(m_closeMode);
    }
    event->accept();
}

// The window closes before the signal, so the handler finds it hidden and closeMode() already 0; a
// second cancel then stops at the visibility test.
void LoadingWindowDelegate::cancel()
{
    if (!isVisible())
        return;
    m_closeMode = 0;
    done(m_closeMode);
    emit cancelRequested();
}

void LoadingWindowDelegate::placeOverOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen *shownOn = owner ? owner->screen() : screen())
        area = shownOn->availableGeometry();
    if (area.isEmpty())
        return;
    // On a 1920 x 1080 area at the origin, a 320 x 40 window lands at (800, 520).
    QRect placed(QPoint(), size());
    placed.moveCenter(area.center());
    move(placed.topLeft());
}
