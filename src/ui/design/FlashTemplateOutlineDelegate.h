#pragma once

#include "book/TemplatePropertyEditorKind.h"
#include "ui/controls/PropertyEditorRunner.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class FlashTemplateProperty;
class QModelIndex;
class QTreeView;
class TemplatePropertyDelegate;
class TemplatePropertyModel;

// Posted when the selected row of the template-settings outline changed
// (object: the outline delegate); the selected property's title and
// description are the tip to show.
extern const QString UpdateFlashTmplProTipNotification;

// Opens the editors of the template-settings outline: a text or number row
// goes into editing when it is selected; the swatch of a colour opens the
// colour dialog (the swatch follows the dialog, the value is written once,
// when it is accepted); the button of a value cell, Return or a double click
// on its row opens the window of the property's kind. Every window runs
// through one PropertyEditorRunner, and the value it hands back goes to the
// model, which checks it, stores it and announces the change.
//
// The windows are launchers by kind: the font dialog and the file or address
// chooser are here; the feature editors add theirs with setLauncher() as they
// come. A kind without a launcher shows no button and opens nothing.
class FlashTemplateOutlineDelegate : public QObject
{
    Q_OBJECT
public:
    // Runs the window for `property` and answers the new value, or nothing
    // when the window was cancelled (the value stays).
    using Launcher = std::function<std::optional<QString>(const FlashTemplateProperty &property, PropertyEditorRunner &runner)>;

    // None is owned; the view shows the model through the cell delegate.
    FlashTemplateOutlineDelegate(QTreeView &view, TemplatePropertyModel &model, TemplatePropertyDelegate &cells,
                                 QObject *parent = nullptr);

    PropertyEditorRunner &runner() { return m_runner; }
    void setLauncher(TemplatePropertyEditorKind kind, Launcher launcher);
    bool hasLauncher(TemplatePropertyEditorKind kind) const;

    // The property of the selected row (for the tip), or null.
    FlashTemplateProperty *selectedProperty() const;

    // Opens the editor of the property at `index` (either column); false
    // when its kind opens none.
    bool openEditor(const QModelIndex &index);
    void onSelectColor(const QModelIndex &valueIndex);

private:
    void onSelectionChanged();
    void showButtonKinds();
    static std::optional<QString> onSelectFontFamily(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    QTreeView &m_view;
    TemplatePropertyModel &m_model;
    TemplatePropertyDelegate &m_cells;
    PropertyEditorRunner m_runner;
    QHash<TemplatePropertyEditorKind, Launcher> m_launchers;
};
