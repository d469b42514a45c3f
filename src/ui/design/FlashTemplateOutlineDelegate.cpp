/*
 * Opens the right editor for a row of the property tree and writes the result back through the
 * model. A table maps editor kinds to launchers; colours are handled apart because they preview
 * live in the cell. Cell buttons and activated rows both lead to openEditor(), while a mere change
 * of the current row posts the tip notification and may start editing in place. The editors run
 * while the tree can still change, so their target is held as a persistent index and tested before
 * writing.
 */
#include "ui/design/FlashTemplateOutlineDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "book/TemplatePropertyModel.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"
#include "platform/NotificationCenter.h"
#include "ui/design/ChooseFileDelegate.h"
#include "ui/design/TemplatePropertyDelegate.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QTreeView>

const QString UpdateFlashTmplProTipNotification = QStringLiteral("UpdateFlashTmplProTipNotification");

FlashTemplateOutlineDelegate::FlashTemplateOutlineDelegate(QTreeView &view, TemplatePropertyModel &model,
                                                           TemplatePropertyDelegate &cells, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_model(model)
    , m_cells(cells)
{
    m_runner.setOwner(&view);
    m_launchers.insert(TemplatePropertyEditorKind::Font, &FlashTemplateOutlineDelegate::onSelectFontFamily);
    // Both launchers share one signature: they return the new value, or nullopt to leave the
    // property alone.
    m_launchers.insert(TemplatePropertyEditorKind::File, &ChooseFileDelegate::chooseFor);
    showButtonKinds();
    connect(&cells, &TemplatePropertyDelegate::buttonClicked, this,
            [this](const QModelIndex &index) { openEditor(index); });
    // Return (or a double click) opens a row's window; a colour's text is
    // edited in place then, its swatch opens the dialog.
    connect(&view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        if (index.data(TemplatePropertyModel::EditorKindRole).toInt() != static_cast<int>(TemplatePropertyEditorKind::Color))
            openEditor(index);
    });
    // The view may have had no selection model at construction, so the connection is tried again
    // at each reset. UniqueConnection keeps repeated resets from calling onSelectionChanged() more
    // than once per change.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_view.selectionModel())
            connect(m_view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    &FlashTemplateOutlineDelegate::onSelectionChanged, Qt::UniqueConnection);
        // The rows went (a search, another template) and the selection with
        // them: the tip must not stay on a row no longer shown.
        NotificationCenter::defaultCenter().post(UpdateFlashTmplProTipNotification, this);
    });
    if (view.selectionModel())
        connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &FlashTemplateOutlineDelegate::onSelectionChanged, Qt::UniqueConnection);
}

// Replaces the launcher of that kind; an empty function takes the kind out of the table, and its
// rows then open no window.
void FlashTemplateOutlineDelegate::setLauncher(TemplatePropertyEditorKind kind, Launcher launcher)
{
    if (launcher)
        m_launchers.insert(kind, std::move(launcher));
    else
        m_launchers.remove(kind);
    showButtonKinds();
}

bool FlashTemplateOutlineDelegate::hasLauncher(TemplatePropertyEditorKind kind) const
{
    return m_launchers.contains(kind);
}

void FlashTemplateOutlineDelegate::showButtonKinds()
{
    QSet<TemplatePropertyEditorKind> kinds;
    for (auto launcher = m_launchers.cbegin(); launcher != m_launchers.cend(); ++launcher)
        kinds.insert(launcher.key());
    // The cells draw buttons for the kinds in this set, so the viewport is repainted to show or
    // drop them.
    m_cells.setButtonKinds(kinds);
    m_view.viewport()->update();
}

// Null while the view has no selection model.
FlashTemplateProperty *FlashTemplateOutlineDelegate::selectedProperty() const
{
    return m_view.selectionModel() ? m_model.propertyAt(m_view.selectionModel()->currentIndex()) : nullptr;
}

void FlashTemplateOutlineDelegate::onSelectionChanged()
{
    // Posted before the property is looked up, so the tip is refreshed also when the new current
    // row has none.
    NotificationCenter::defaultCenter().post(UpdateFlashTmplProTipNotification, this);
    const QModelIndex current = m_view.selectionModel()->currentIndex();
    const FlashTemplateProperty *property = m_model.propertyAt(current);
    if (!property)
        return;
    const qint32 type = property->propertyType();
    // Texts and numbers go into editing as soon as their row is chosen.
    if (type == FlashTemplateProperty::pt_text || type == FlashTemplateProperty::pt_number) {
        // The current index may be in another column, but editing has to start on the value.
        const QModelIndex value = current.siblingAtColumn(TemplatePropertyModel::ValueColumn);
        if (m_model.flags(value) & Qt::ItemIsEditable)
            m_view.edit(value);
    }
}

// True means the row had an editor, even if the user cancelled it; false means nothing was opened.
bool FlashTemplateOutlineDelegate::openEditor(const QModelIndex &index)
{
    const QModelIndex value = index.siblingAtColumn(TemplatePropertyModel::ValueColumn);
    const FlashTemplateProperty *property = m_model.propertyAt(value);
    if (!property)
        return false;
    const auto kind = static_cast<TemplatePropertyEditorKind>(value.data(TemplatePropertyModel::EditorKindRole).toInt());
    // Tested before the table, so a launcher registered for this kind is not consulted.
    if (kind == TemplatePropertyEditorKind::Color) {
        onSelectColor(value);
        return true;
    }
    const auto launcher = m_launchers.constFind(kind);
    if (launcher == m_launchers.cend())
        return false;
    // A plain index could point at a wrong or vanished row after the window closes; the persistent
    // one turns invalid when its row is removed.
    const QPersistentModelIndex target(value);
    const std::optional<QString> chosen = (*launcher)(*property, m_runner);
    // The window may have outlived the row (the template loaded another tree).
    if (chosen && target.isValid())
        m_model.setData(target, *chosen);
    return true;
}

void FlashTemplateOutlineDelegate::onSelectColor(const QModelIndex &valueIndex)
{
    const QPersistentModelIndex target(valueIndex);
    QColorDialog dialog(ColorText::colorFromHexRGB(valueIndex.data(Qt::EditRole).toString()), m_view.window());
    dialog.setWindowTitle(loadAppString(QStringLiteral("ColorPanelD-Colors"), QStringLiteral("Colors")));
    // Each colour tried in the dialog goes to the cells as a preview only; the model keeps the old
    // value until OK.
    connect(&dialog, &QColorDialog::currentColorChanged, this, [this, target](const QColor &color) {
        if (target.isValid())
            m_cells.setLiveColor(target, color);
    });
    const int result = m_runner.run(dialog);
    // Cleared before the result is looked at, so a cancelled dialog leaves the cell with its
    // stored colour.
    m_cells.clearLiveColor();
    if (result == QDialog::Accepted && target.isValid())
        m_model.setData(target, ColorText::colorToHexRGB(dialog.currentColor()));
}

std::optional<QString> FlashTemplateOutlineDelegate::onSelectFontFamily(const FlashTemplateProperty &property,
                                                                        PropertyEditorRunner &runner)
{
    // The size 18 serves the dialog alone: only the family is returned, and a size or style picked
    // there is dropped.
    QFontDialog dialog(QFont(property.value(), 18), runner.owner() ? runner.owner()->window() : nullptr);
    if (runner.run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.currentFont().family();
}
