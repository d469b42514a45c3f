#pragma once

#include "book/SimpleModeGroups.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class CellButton;
class FlashTemplate;
class FlashTemplateProperty;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListGropButtonView;
class PropertyEditorRunner;

// The control of one template property in the simple mode, chosen by the
// property's kind: a colour swatch with its hex text, a check box, a choice
// list (a row of toggle buttons in a group of style 1), a number box, a text
// field or a file button (the file's picture and path; it opens the file or
// address chooser). Text and numbers are stored as they are typed. Every
// change goes to the template through
// TemplatePropertyEdit as one change with the keys that follow the property
// in its group (so it is announced once); refresh() reads the value again
// after a change made elsewhere (undo, another view).
class TemplatePropertyEditor : public QWidget
{
    Q_OBJECT
public:
    // Neither is owned; the property must belong to the template. The editor
    // keeps its key and finds the property again for each read and write, so
    // a template that loaded another tree meanwhile is never read through a
    // stale node (a key it no longer has leaves the editor as it is).
    TemplatePropertyEditor(FlashTemplate &flashTemplate, const FlashTemplateProperty &property,
                           const SimpleModeGroup &group, QWidget *parent = nullptr);

    QString key() const;
    // A row of toggle buttons stands alone; the others need a label beside them.
    bool takesLabel() const;
    void refresh();

    // The control that takes the focus and the edits.
    QWidget *control() const { return m_control; }
    // Runs the colour dialog of a colour property and stores the chosen colour.
    void chooseColor();
    // Runs the file or address chooser of a file property through the
    // runner (not owned; the editor's own when none is set).
    void chooseFile();
    void setEditorRunner(PropertyEditorRunner *runner) { m_runner = runner; }
    QPushButton *fileButton() const { return m_fileButton; }
    ListGropButtonView *toggleRow() const { return m_toggleRow; }
    // The picture a file button shows: the folder's or file type's icon, the
    // picture itself for an image, a placeholder for a path that is not there.
    static QIcon logoForFile(const QString &path);

private:
    void build(const FlashTemplateProperty &property);
    void apply(const QString &value);

    FlashTemplate &m_flashTemplate;
    const QString m_key;
    const SimpleModeGroup m_group;
    QWidget *m_control = nullptr;
    CellButton *m_swatch = nullptr;
    QLabel *m_colorText = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QComboBox *m_comboBox = nullptr;
    QDoubleSpinBox *m_spinBox = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPushButton *m_fileButton = nullptr;
    ListGropButtonView *m_toggleRow = nullptr;
    PropertyEditorRunner *m_runner = nullptr;
    bool m_isNumberShown = false;
};
