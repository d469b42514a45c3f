/*
 * Shows a foldable group of property editors under a title bar. Setting a template throws away the
 * old rows and makes one editor per property the group's description yields; later value changes
 * only need the existing editors refreshed. The editor and label lists point to widgets owned by
 * the form, so they must be emptied whenever rows are removed. Folding hides the body but keeps
 * its editors, which go on being refreshed.
 */
#include "ui/main/TemplatePropertyGroup.h"

#include "book/TemplatePropertyChoices.h"
#include "core/AppStrings.h"
#include "ui/controls/SimpleItemTitleBG.h"
#include "ui/main/TemplatePropertyEditor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kTitleColor(115, 115, 115);
const QList<QColor> kExpandedColors{Qt::white, QColor(218, 226, 236)};
// Darker when folded, but light enough to keep the grey title readable.
const QList<QColor> kCollapsedColors{QColor(244, 244, 244), QColor(196, 196, 196)};
} // namespace

// Members are created in the order the class declares them: the header button needs the title bar
// as its parent, and the form layout needs the body.
TemplatePropertyGroup::TemplatePropertyGroup(const SimpleModeGroup &description, QWidget *parent)
    : SimpleContentGroup(parent)
    , m_description(description)
    , m_titleBar(new SimpleItemTitleBG(this))
    , m_header(new QToolButton(m_titleBar))
    , m_body(new QWidget(this))
    , m_rows(new QFormLayout(m_body))
{
    const QString title = loadAppString(description.titleKey, description.defaultTitle);
    m_header->setText(title);
    m_header->setAccessibleName(title);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setAutoRaise(true);
    m_header->setFocusPolicy(Qt::StrongFocus);
    QFont font = m_header->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    m_header->setFont(font);
    // The bar stays light in a dark palette too, so its text keeps its own grey.
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::ButtonText, kTitleColor);
    m_header->setPalette(palette);
    connect(m_header, &QToolButton::clicked, this, [this] { setIsExpand(!m_isExpand); });

    auto *barLayout = new QHBoxLayout(m_titleBar);
    barLayout->setContentsMargins(2, 1, 2, 1);
    barLayout->addWidget(m_header);
    barLayout->addStretch();
    // The two locations match the two colours in each list: the first colour at 0, the second at
    // 1. A list of another length would need its own locations.
    m_titleBar->setBgLocations({0, 1});

    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body);
    showHeaderState();
}

void TemplatePropertyGroup::setFlashTemplate(FlashTemplate *flashTemplate)
{
    m_flashTemplate = flashTemplate;
    // Removing a row also deletes its label and editor, so pointers handed out earlier by
    // editors() or editorOf() are invalid after this.
    while (m_rows->rowCount() > 0)
        m_rows->removeRow(0);
    m_editors.clear();
    m_labels.clear();
    if (flashTemplate) {
        for (FlashTemplateProperty *property : SimpleModeGroups::propertiesOf(m_description, *flashTemplate)) {
            auto *editor = new TemplatePropertyEditor(*flashTemplate, *property, m_description, m_body);
            // The runner is passed on while the rows are built, so one set later reaches only rows
            // built after that.
            editor->setEditorRunner(m_runner);
            if (!editor->takesLabel()) {
                // The editor spans both columns and adds nothing to m_labels, so it has no part in
                // the label width.
                m_rows->addRow(editor);
            } else {
                const QString title = TemplatePropertyChoices::titleOf(*property) + QLatin1Char(':');
                // The alias is looked up by the bare title and shown exactly as given. Only the
                // fallback gets the colon: "Speed" without an alias reads "Speed:".
                auto *label = new QLabel(m_description.aliasDict.value(property->title(), title), m_body);
                label->setBuddy(editor->control());
                label->setToolTip(property->desc());
                m_rows->addRow(label, editor);
                m_labels.append(label);
            }
            m_editors.append(editor);
        }
    }
    // Needed without a template too, since the emptied group takes less room.
    requestRelayout();
}

void TemplatePropertyGroup::refreshValues()
{
    for (TemplatePropertyEditor *editor : std::as_const(m_editors))
        editor->refresh();
}

// Labels that want 60 and 85 give 85; a group without labels gives 0 and so doesn't widen its
// neighbours.
int TemplatePropertyGroup::labelColumnWidth() const
{
    int width = 0;
    for (const QLabel *label : m_labels)
        width = std::max(width, label->sizeHint().width());
    return width;
}

void TemplatePropertyGroup::setLabelColumnWidth(int width)
{
    for (QLabel *label : std::as_const(m_labels))
        label->setMinimumWidth(width);
}

// Returns null when no row has the key, which is also the case before a template is set.
TemplatePropertyEditor *TemplatePropertyGroup::editorOf(const QString &key) const
{
    for (TemplatePropertyEditor *editor : m_editors) {
        if (editor->key() == key)
            return editor;
    }
    return nullptr;
}

// The body is shown or hidden before the new layout is asked for, so the layout can take account
// of it.
void TemplatePropertyGroup::setIsExpand(bool isExpand)
{
    m_isExpand = isExpand;
    showHeaderState();
    requestRelayout();
}

// Derives the whole look from m_isExpand. The constructor calls it as well, so a new group starts
// with matching arrow, colours and body.
void TemplatePropertyGroup::showHeaderState()
{
    m_body->setVisible(m_isExpand);
    m_header->setArrowType(m_isExpand ? Qt::DownArrow : Qt::RightArrow);
    m_titleBar->setBgColors(m_isExpand ? kExpandedColors : kCollapsedColors);
}
