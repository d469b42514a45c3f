/*
 * Shows the current mode in two segments and a label, and passes the user's choice on as a signal.
 * A click does not change m_isHtml5Version or the label; the receiver of modeChosen settles the
 * mode by calling setIsHtml5Version, which brings segments, label and field together.
 */
#include "ui/main/DisplayModeBar.h"

#include "core/AppStrings.h"
#include "ui/controls/MultSegmentCtrl.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMobileSegment = 1;
constexpr QSize kSegmentsSize(72, 28);

QString modeName(bool isHtml5Version)
{
    return isHtml5Version ? loadAppString(QStringLiteral("SorvaneAppD-Mobile"), QStringLiteral("Mobile"))
                          : loadAppString(QStringLiteral("SorvaneAppD-Desktop"), QStringLiteral("Desktop"));
}
} // namespace

DisplayModeBar::DisplayModeBar(QWidget *parent)
    : QWidget(parent)
    , m_segments(new MultSegmentCtrl(this))
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("displayModeBar"));
    m_segments->setIsSingleSelect(true);
    // The order fixes the indexes: desktop is segment 0 and mobile is kMobileSegment. Desktop
    // starts selected, to agree with the label below and with m_isHtml5Version being false.
    m_segments->addButtonWithTitle(QString(), QStringLiteral("computer_logo"), true);
    m_segments->addButtonWithTitle(QString(), QStringLiteral("mobile_logo"), false);
    m_segments->setFixedSize(kSegmentsSize);
    m_segments->setAccessibleName(
        loadAppString(QStringLiteral("SorvaneAppD-Display mode"), QStringLiteral("Display mode")));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(modeName(false));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(m_segments, 0, Qt::AlignHCenter);
    layout->addWidget(m_label);

    // One segment is enough to read: with single selection, mobile not selected means desktop.
    connect(m_segments, &MultSegmentCtrl::clicked, this,
            [this] { emit modeChosen(m_segments->isSelectedForSegment(kMobileSegment)); });
}

void DisplayModeBar::setIsHtml5Version(bool isHtml5Version)
{
    m_isHtml5Version = isHtml5Version;
    // Both segments are set, so the result does not depend on which one a click left selected.
    m_segments->setSelected(!isHtml5Version, 0);
    m_segments->setSelected(isHtml5Version, kMobileSegment);
    m_label->setText(modeName(isHtml5Version));
}

QString DisplayModeBar::label() const
{
    return m_label->text();
}
