#pragma once

#include <QList>
#include <QWidget>

class DesignTopView;
class FlashTemplate;
class QStackedWidget;
class QTreeView;
class SimpleModeView;
class TemplatePropertyGroup;
class TemplatePropertyModel;
class TemplateSettingsOutline;

// The design settings of the open book's template: the mode bar on top and
// below it either the simple mode (a few groups of the settings users change
// most) or the advanced mode (every setting in a tree, with a search field). Edits in either are
// announced like all template edits; both follow edits made elsewhere.
class DesignArea : public QWidget
{
    Q_OBJECT
public:
    explicit DesignArea(QWidget *parent = nullptr);
    ~DesignArea() override;

    // Not owned. Set it again when the template loaded another property tree
    // (another template, a project); set null before it goes.
    FlashTemplate *flashTemplate() const { return m_flashTemplate; }
    void setFlashTemplate(FlashTemplate *flashTemplate);
    // Reads every value again (after an undo or redo loaded settings).
    void refreshValues();

    bool isSimpleMode() const;
    DesignTopView *topView() const { return m_topView; }
    SimpleModeView *simpleModeView() const { return m_simpleModeView; }
    QList<TemplatePropertyGroup *> groups() const { return m_groups; }
    TemplateSettingsOutline *outline() const { return m_outline; }
    QTreeView *advancedView() const;
    TemplatePropertyModel *propertyModel() const;

private:
    void onDesignSettingChangeMode();

    FlashTemplate *m_flashTemplate = nullptr;
    DesignTopView *m_topView;
    QStackedWidget *m_modes;
    SimpleModeView *m_simpleModeView;
    QList<TemplatePropertyGroup *> m_groups;
    TemplateSettingsOutline *m_outline;
};
