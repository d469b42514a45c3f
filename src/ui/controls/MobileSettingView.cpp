/*
 * Builds a small form of a colour swatch and two pop-ups and carries values between these controls
 * and three stored members. setNeedsDisplay pushes the stored values into the controls; the
 * handlers copy the user's choice back and then emit valueEdited, so a listener already reads the
 * new value. Pushing values in causes no valueEdited, because the pop-ups are connected through
 * activated, which setCurrentIndex does not emit.
 */
#include "ui/controls/MobileSettingView.h"

#include "core/AppStrings.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ColorPanelDelegate.h"
#include "ui/controls/DrawSingleLine.h"
#include "ui/controls/RoundButtonCell.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kRowsWidth = 221;
constexpr int kSwatchWidth = 32;
// The minimum size of a pop-up; its height also fixes the swatch's, so that the rows match.
constexpr QSize kPopUpSize(100, 22);
constexpr int kLineInset = 5;

QString text(const char *english)
{
    return loadAppText("MobileSettingV-", english);
}

DrawSingleLine *separator(QWidget *parent)
{
    auto *line = new DrawSingleLine(parent);
    line->setBackgroundColor(Qt::gray);
    return line;
}
} // namespace

MobileSettingView::MobileSettingView(QWidget *parent)
    : QWidget(parent)
{
    setupView();
}

QLabel *MobileSettingView::labelOne(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QComboBox *MobileSettingView::popUpWithItems(const QList<std::pair<QString, QString>> &choices, QWidget *parent)
{
    auto *popUp = new QComboBox(parent);
    // The stored value goes in as the entry's data, where findData and currentData look for it, so
    // a translated title never reaches the settings.
    for (const auto &[value, title] : choices)
        popUp->addItem(title, value);
    popUp->setMinimumSize(kPopUpSize);
    return popUp;
}

void MobileSettingView::setupView()
{
    auto *heading = new QLabel(text("Mobile Setting"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);

    auto *rows = new QWidget(this);
    rows->setMinimumWidth(kRowsWidth);
    auto *form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    auto cell = std::make_unique<RoundButtonCell>();
    // Grey stands until setNeedsDisplay finds a valid main colour; m_mainColor itself stays
    // invalid meanwhile.
    cell->setBackgroundColor(Qt::gray);
    m_btnColor = new CellButton(std::move(cell), rows);
    m_btnColor->setObjectName(QStringLiteral("btnColor"));
    m_btnColor->setFixedSize(kSwatchWidth, kPopUpSize.height());
    m_btnColor->setToolTip(text("click to change the color"));
    m_btnColor->setFocusPolicy(Qt::StrongFocus);
    QLabel *colorLabel = labelOne(text("Mobile background color:"), rows);
    // The swatch is given no text of its own, so it takes its label's as the accessible name; the
    // pop-ups are tied to their labels with setBuddy instead.
    m_btnColor->setAccessibleName(colorLabel->text());
    form->addRow(colorLabel, m_btnColor);
    connect(m_btnColor, &CellButton::clicked, this, &MobileSettingView::onChangeColor);

    m_popFlipStyle =
        popUpWithItems({{QStringLiteral("Flip"), text("Flip")}, {QStringLiteral("Slide"), text("Slide")}}, rows);
    m_popFlipStyle->setObjectName(QStringLiteral("popFlipStyle"));
    QLabel *flipLabel = labelOne(text("Flip Style:"), rows);
    flipLabel->setBuddy(m_popFlipStyle);
    form->addRow(flipLabel, m_popFlipStyle);
    connect(m_popFlipStyle, &QComboBox::activated, this, &MobileSettingView::onFlipStyleChange);

    m_popDoubleSlide = popUpWithItems({{QStringLiteral("Yes"), text("Yes")}, {QStringLiteral("No"), text("No")}}, rows);
    m_popDoubleSlide->setObjectName(QStringLiteral("popDoubleSlide"));
    QLabel *slideLabel = labelOne(text("Double page slide:"), rows);
    slideLabel->setBuddy(m_popDoubleSlide);
    form->addRow(slideLabel, m_popDoubleSlide);
    connect(m_popDoubleSlide, &QComboBox::activated, this, &MobileSettingView::onDoubleSlideChange);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(separator(this));
    layout->addWidget(heading);
    layout->addWidget(separator(this));
    layout->addWidget(rows, 0, Qt::AlignHCenter);
    // A layout of its own insets the last separator by 5 at each side; the two above run the full
    // width of the outer layout.
    auto *lastLine = new QVBoxLayout;
    lastLine->setContentsMargins(kLineInset, 0, kLineInset, 0);
    lastLine->addWidget(separator(this));
    layout->addLayout(lastLine);
}

void MobileSettingView::setNeedsDisplay(bool needsDisplay)
{
    if (!needsDisplay)
        return;
    if (m_mainColor.isValid())
        m_btnColor->cellAs<RoundButtonCell>()->setBackgroundColor(m_mainColor);
    // Null means never set and leaves the pop-up alone; an empty string that is not null is looked
    // up like any other value.
    if (!m_mbFlipStyle.isNull()) {
        int index = m_popFlipStyle->findData(m_mbFlipStyle);
        // A style of "Fade", say, gives -1 here: the pop-up shows its first entry and the member
        // becomes "Flip", so that a host reading it back gets what is shown.
        if (index < 0) {
            index = 0;
            m_mbFlipStyle = m_popFlipStyle->itemData(0).toString();
        }
        m_popFlipStyle->setCurrentIndex(index);
    }
    if (!m_mbDoubleSlide.isNull()) {
        const int index = m_popDoubleSlide->findData(m_mbDoubleSlide);
        if (index >= 0)
            m_popDoubleSlide->setCurrentIndex(index);
    }
    update();
    m_btnColor->update();
}

void MobileSettingView::onChangeColor()
{
    ColorPanelDelegate panel;
    panel.setOwer(this);
    panel.setCell(m_btnColor);
    // The view may be destroyed while runPanel is running, so this guard is tested before any
    // member is touched again.
    const QPointer<MobileSettingView> self(this);
    const bool chosen = panel.runPanel();
    if (!self || !chosen)
        return;
    // The panel was handed the button, and the chosen colour is read back from the button's cell.
    // While m_mainColor is still invalid, even the initial grey counts as a new colour.
    const QColor color = m_btnColor->cellAs<RoundButtonCell>()->backgroundColor();
    if (color == m_mainColor)
        return;
    m_mainColor = color;
    emit valueEdited();
}

// Runs on each pick by the user, also of the entry already shown, so valueEdited can come with the
// value unchanged.
void MobileSettingView::onFlipStyleChange()
{
    m_mbFlipStyle = m_popFlipStyle->currentData().toString();
    emit valueEdited();
}

void MobileSettingView::onDoubleSlideChange()
{
    m_mbDoubleSlide = m_popDoubleSlide->currentData().toString();
    emit valueEdited();
}
