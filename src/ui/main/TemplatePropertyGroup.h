#pragma once

#include "book/SimpleModeGroups.h"
#include "ui/controls/SimpleContentGroup.h"

#include <QList>

class FlashTemplate;
class QFormLayout;
class QLabel;
class QToolButton;
class PropertyEditorRunner;
class SimpleItemTitleBG;
class TemplatePropertyEditor;

// One group of the simple mode: a gradient title bar that folds the group
// away and back, over one editor per template property the group offers.
class TemplatePropertyGroup : public SimpleContentGroup
{
    Q_OBJECT
public:
    explicit TemplatePropertyGroup(const SimpleModeGroup &description, QWidget *parent = nullptr);

    // Not owned. Rebuilds the rows for the template's properties (none
    // without a template); call it again when the template loaded another tree.
    void setFlashTemplate(FlashTemplate *flashTemplate);
    FlashTemplate *flashTemplate() const { return m_flashTemplate; }
    // Reads every value again.
    void refreshValues();
    // The runner of the windows the rows open (not owned); set before the template.
    void setEditorRunner(PropertyEditorRunner *runner) { m_runner = runner; }

    qsizetype itemCount() const override { return m_editors.size(); }
    QList<TemplatePropertyEditor *> editors() const { return m_editors; }
    TemplatePropertyEditor *editorOf(const QString &key) const;

    // The width the labels of the rows need; groups stacked together share
    // the widest so their fields line up.
    int labelColumnWidth() const;
    void setLabelColumnWidth(int width);

    bool isExpand() const { return m_isExpand; }
    void setIsExpand(bool isExpand);
    QToolButton *header() const { return m_header; }

private:
    void showHeaderState();

    SimpleModeGroup m_description;
    FlashTemplate *m_flashTemplate = nullptr;
    SimpleItemTitleBG *m_titleBar;
    QToolButton *m_header;
    QWidget *m_body;
    QFormLayout *m_rows;
    QList<TemplatePropertyEditor *> m_editors;
    QList<QLabel *> m_labels;
    bool m_isExpand = true;
    PropertyEditorRunner *m_runner = nullptr;
};
