/*
 * Builds one control for a template property and keeps the two in step. Building sets the pointers
 * of just the control it makes, and the refresh tests those pointers to learn what to update, so
 * the kind is decided once. A user's edit goes through apply(), which asks the group for the
 * resulting changes, writes them to the template and then reads the value back into the control.
 * Since that reading also changes the control, signals that fire on programmatic changes have to
 * be blocked during it.
 */
#include "ui/main/TemplatePropertyEditor.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyEdit.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ColorPanelDelegate.h"
#include "ui/controls/ListGropButtonView.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/controls/RoundButtonCell.h"
#include "ui/design/ChooseFileDelegate.h"
#include "ui/design/NumberBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {
constexpr int kSwatchSide = 24;
constexpr int kToggleRowHeight = 40;

// The entries are taken exactly as written: "a,b" gives two values, "a, b" keeps the space before
// the b, and an empty source gives one empty value, not none.
QStringList listValues(const FlashTemplateProperty &property)
{
    return property.valueSource().split(QLatin1Char(','));
}
} // namespace

// The order matters: build() sets m_control, which the next lines use, and refresh() needs the
// finished control to put the first value in. The property reference serves only during
// construction; afterwards the key alone is used to find it.
TemplatePropertyEditor::TemplatePropertyEditor(FlashTemplate &flashTemplate, const FlashTemplateProperty &property,
                                               const SimpleModeGroup &group, QWidget *parent)
    : QWidget(parent)
    , m_flashTemplate(flashTemplate)
    , m_key(property.key())
    , m_group(group)
{
    build(property);
    m_control->setAccessibleName(TemplatePropertyChoices::titleOf(property));
    m_control->setToolTip(property.desc());
    setFocusProxy(m_control);
    refresh();
}

QString TemplatePropertyEditor::key() const
{
    return m_key;
}

// The pointer is set only for a list in a group of style 1 and doesn't change after construction,
// so the answer stays the same for the editor's life.
bool TemplatePropertyEditor::takesLabel() const
{
    return m_toggleRow == nullptr;
}

void TemplatePropertyEditor::build(const FlashTemplateProperty &property)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (property.propertyType()) {
    case FlashTemplateProperty::pt_color: {
        m_swatch = new CellButton(std::make_unique<RoundButtonCell>(), this);
        m_swatch->setFixedSize(kSwatchSide, kSwatchSide);
        connect(m_swatch, &CellButton::clicked, this, &TemplatePropertyEditor::chooseColor);
        m_colorText = new QLabel(this);
        m_colorText->setForegroundRole(QPalette::PlaceholderText);
        m_colorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_swatch);
        layout->addWidget(m_colorText, 1);
        m_control = m_swatch;
        break;
    }
    case FlashTemplateProperty::pt_bool:
        m_checkBox = new QCheckBox(TemplatePropertyChoices::groupSwitchTitle(property), this);
        // The signal also fires when code changes the box, so refresh() must block it. The
        // property is looked up at each click because the on and off values are derived from it,
        // and the one passed to build() may be gone by then.
        connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) {
            if (const FlashTemplateProperty *current = m_flashTemplate.propertyByKey(m_key))
                apply(TemplatePropertyChoices::groupSwitchValue(*current, on));
        });
        layout->addWidget(m_checkBox);
        m_control = m_checkBox;
        break;
    case FlashTemplateProperty::pt_list:
        if (m_group.style == 1) {
            m_toggleRow = new ListGropButtonView(this);
            const QStringList values = listValues(property);
            m_toggleRow->setValues(QVariantList(values.cbegin(), values.cend()));
            // The alias is looked up by the whole comma-separated source, not value by value. A
            // source "0,1" with the alias "Off,On" gives two titled buttons that still store "0"
            // and "1"; without an alias the values are their own titles. Titles and values pair by
            // position, so an alias must keep the order.
            m_toggleRow->setTitles(m_group.aliasDict.value(property.valueSource(), property.valueSource()).split(QLatin1Char(',')));
            m_toggleRow->setIdentifier(m_key);
            m_toggleRow->setFixedHeight(kToggleRowHeight);
            m_toggleRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            m_toggleRow->setMinimumWidth(0);
            connect(m_toggleRow, &ListGropButtonView::onListGroupSelected, this,
                    [this](ListGropButtonView *row) { apply(row->selectedValue().toString()); });
            layout->addWidget(m_toggleRow, 1);
            m_control = m_toggleRow;
            break;
        }
        m_comboBox = new QComboBox(this);
        // The simple mode lists the values themselves.
        for (const QString &value : listValues(property))
            m_comboBox->addItem(value, value);
        // This signal comes only from a user's choice, even when the same item is picked again,
        // and not from setCurrentIndex().
        connect(m_comboBox, &QComboBox::activated, this,
                [this](int index) { apply(m_comboBox->itemData(index).toString()); });
        layout->addWidget(m_comboBox, 1);
        m_control = m_comboBox;
        break;
    case FlashTemplateProperty::pt_file:
        m_fileButton = new QPushButton(this);
        m_fileButton->setFlat(true);
        m_fileButton->setStyleSheet(QStringLiteral("text-align: left"));
        // A long path must not widen the group: the button takes the room it is given.
        m_fileButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(m_fileButton, &QPushButton::clicked, this, &TemplatePropertyEditor::chooseFile);
        layout->addWidget(m_fileButton, 1);
        m_control = m_fileButton;
        break;
    case FlashTemplateProperty::pt_number:
        m_spinBox = new QDoubleSpinBox(this);
        // Every number typed is stored at once, as in the text fields.
        m_spinBox->setKeyboardTracking(true);
        // Fires for changes made by code as well as by typing, which is why refresh() blocks the
        // box before it shows a number.
        connect(m_spinBox, &QDoubleSpinBox::valueChanged, this,
                [this](double value) { apply(TemplatePropertyChoices::numberText(value)); });
        layout->addWidget(m_spinBox, 1);
        m_control = m_spinBox;
        break;
    default:
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setClearButtonEnabled(true);
        // Each keystroke reaches the template, so the preview follows the typing.
        connect(m_lineEdit, &QLineEdit::textEdited, this, [this](const QString &text) { apply(text); });
        // Once the entry is done, the field shows what the template kept.
        connect(m_lineEdit, &QLineEdit::editingFinished, this, [this] {
            // refresh() skips a field marked as modified, so the mark has to go first or the kept
            // value would not appear.
            m_lineEdit->setModified(false);
            refresh();
        });
        layout->addWidget(m_lineEdit, 1);
        m_control = m_lineEdit;
        break;
    }
}

// Safe to call repeatedly: it only reads the template and doesn't store anything. The branches
// follow the pointers set by build(), of which one control's are non-null.
void TemplatePropertyEditor::refresh()
{
    const FlashTemplateProperty *property = m_flashTemplate.propertyByKey(m_key);
    if (!property)
        return;
    const QString value = property->value();
    if (m_swatch) {
        m_swatch->cellAs<RoundButtonCell>()->setBackgroundColor(ColorText::colorFromHexRGB(value));
        m_swatch->update();
        m_colorText->setText(value);
    } else if (m_checkBox) {
        // Without the blocker, showing a value would run the toggled handler and store it again.
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(TemplatePropertyChoices::isGroupSwitchChecked(*property));
    } else if (m_toggleRow) {
        // A value that is not among the buttons shows the first one chosen.
        m_toggleRow->setSelectedIndex(std::max(0, int(listValues(*property).indexOf(value))));
    } else if (m_comboBox) {
        const QSignalBlocker blocker(m_comboBox);
        // The last value that matches in any case is the one shown.
        int index = -1;
        for (int item = 0; item < m_comboBox->count(); ++item) {
            if (m_comboBox->itemData(item).toString().compare(value, Qt::CaseInsensitive) == 0)
                index = item;
        }
        if (index < 0) {
            // A value the list does not offer is shown as it is.
            index = m_comboBox->findData(value);
            if (index < 0) {
                // The added item stays in the list, so the user can return to this value after
                // choosing another.
                m_comboBox->addItem(value, value);
                index = m_comboBox->count() - 1;
            }
        }
        m_comboBox->setCurrentIndex(index);
    } else if (m_spinBox) {
        // A number the box shows already is left alone: one being typed is
        // not rewritten (nor its decimals taken) under the cursor.
        if (m_isNumberShown && m_spinBox->value() == value.toDouble())
            return;
        // Showing the stored number must not count as an edit; unblocked, it would come back
        // through apply().
        const QSignalBlocker blocker(m_spinBox);
        showNumber(m_spinBox, value);
        // A new box already stands at 0, so a stored "0" would look as if it were shown and
        // showNumber() would be skipped. The flag makes sure the first refresh runs it once.
        m_isNumberShown = true;
    } else if (m_fileButton) {
        m_fileButton->setText(value.isEmpty() ? loadAppString(QStringLiteral("TemplatePropertyE-(None)"), QStringLiteral("(None)"))
                                              : value);
        m_fileButton->setToolTip(value);
        m_fileButton->setIcon(logoForFile(value));
    } else if (m_lineEdit && !m_lineEdit->isModified() && m_lineEdit->text() != value) {
        // Setting the text emits textChanged but not textEdited, so this doesn't loop back into
        // apply(). A field being typed in is left out by the test above, which keeps the cursor
        // where it is.
        m_lineEdit->setText(value);
    }
}

void TemplatePropertyEditor::chooseColor()
{
    if (!m_swatch)
        return;
    ColorPanelDelegate panel;
    panel.setOwer(this);
    panel.setCell(m_swatch);
    // The editor may be destroyed while the panel is open, for instance when its rows are rebuilt.
    // The guarded pointer turns null then, and it is tested before any member is touched.
    const QPointer<TemplatePropertyEditor> self(this);
    // The chosen colour is read back from the swatch's cell, which was handed to the panel, and
    // turned into hex text for the template. A cancelled panel stores nothing.
    if (panel.runPanel() && self)
        apply(ColorText::colorToHexRGB(m_swatch->cellAs<RoundButtonCell>()->backgroundColor()));
}

void TemplatePropertyEditor::chooseFile()
{
    const FlashTemplateProperty *property = m_flashTemplate.propertyByKey(m_key);
    if (!m_fileButton || !property)
        return;
    PropertyEditorRunner own;
    own.setOwner(this);
    const QPointer<TemplatePropertyEditor> self(this);
    // No result means that nothing is to be stored, while an empty string is a result and is
    // applied like any other path. The local runner stands in when none was set and lives until
    // the chooser returns.
    const std::optional<QString> chosen = ChooseFileDelegate::chooseFor(*property, m_runner ? *m_runner : own);
    if (chosen && self)
        apply(*chosen);
}

// The tests run from the cheapest to the dearest: a missing path and a folder are settled before
// anything is opened as a picture. An image that announces itself but fails to decode still ends
// with the plain file icon.
QIcon TemplatePropertyEditor::logoForFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return AppIcon::named(QStringLiteral("info-normal-mouse"));
    QFileIconProvider icons;
    if (file.isDir())
        return icons.icon(QFileIconProvider::Folder);
    QImageReader picture(path);
    if (picture.canRead()) {
        // Fits the picture into 32 by 32 and keeps its shape: 640 by 480 becomes 32 by 24. The
        // size is set before reading, so the full picture need not be kept in memory. Smaller
        // pictures are enlarged.
        picture.setScaledSize(picture.size().scaled(32, 32, Qt::KeepAspectRatio));
        const QImage image = picture.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    return icons.icon(QFileIconProvider::File);
}

// All edits pass through here. The group works out the changes that follow from this one value,
// and they are handed over in a single call so that they stay together.
void TemplatePropertyEditor::apply(const QString &value)
{
    TemplatePropertyEdit::setValues(m_flashTemplate, SimpleModeGroups::changesFor(m_group, m_flashTemplate, m_key, value));
    // Show what the template kept (a colour normalised, a refused value undone).
    refresh();
}
