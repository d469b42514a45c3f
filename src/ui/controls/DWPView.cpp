/*
 * Shows a row of checkable picture buttons and reports clicks on them by tag. The constructor
 * makes one button for each entry of kChoices and registers it in the group under its tag. From
 * then on the group holds the selection: selectCellByTag() checks a button in it and selectedTag()
 * reads the checked id back.
 */
#include "ui/controls/DWPView.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {
struct Choice
{
    const char *title;
    const char *iconName;
};
// An entry's position is its tag, so reordering the entries changes what callers' tags mean.
constexpr std::array<Choice, 3> kChoices{{
    {"None", "dwpNone"},
    {"Auto Detect", "dwpAuto"},
    {"All wide pages", "dwpAll"},
}};
constexpr int kIconSide = 48;

// Holds a tag to the array: with three choices, -1 becomes 0 and 7 becomes 2.
int heldTag(int tag)
{
    return std::clamp(tag, 0, int(kChoices.size()) - 1);
}
} // namespace

DWPView::DWPView(QWidget *parent)
    : QWidget(parent)
    , m_choices(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int tag = 0; tag < int(kChoices.size()); ++tag) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("dwpChoice%1").arg(tag));
        button->setText(titleForTag(tag));
        button->setAccessibleName(button->text());
        button->setIcon(AppIcon::named(QLatin1String(kChoices[tag].iconName)));
        button->setIconSize(QSize(kIconSide, kIconSide));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::StrongFocus);
        m_choices->addButton(button, tag);
        layout->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked(), which keeps selectCellByTag() silent.
    connect(m_choices, &QButtonGroup::idClicked, this, &DWPView::selectionChanged);
}

void DWPView::selectCellByTag(int tag)
{
    m_choices->button(heldTag(tag))->setChecked(true);
}

int DWPView::selectedTag() const
{
    return m_choices->checkedId();
}

QString DWPView::titleForTag(int tag)
{
    // The English title is also part of the string key, as in "DWPView-Auto Detect", so editing a
    // title changes its key.
    const QString english = QLatin1String(kChoices[heldTag(tag)].title);
    return loadAppString(QStringLiteral("DWPView-") + english, english);
}
