#pragma once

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

// The control of one template property in the simple mode, chosen by the
// property's kind: a colour swatch with its hex text, a check box, a choice
// list, a number box or a text field. Every change goes to the template
// through TemplatePropertyEdit (so it is announced); refresh() reads the
// value again after a change made elsewhere (undo, another view).
class TemplatePropertyEditor : public QWidget
{
    Q_OBJECT
public:
    // Neither is owned; the property must belong to the template.
    TemplatePropertyEditor(FlashTemplate &flashTemplate, FlashTemplateProperty &property, QWidget *parent = nullptr);

    QString key() const;
    // A switch carries its title itself; the others need a label beside them.
    bool showsOwnTitle() const;
    void refresh();

    // The control that takes the focus and the edits.
    QWidget *control() const { return m_control; }
    // Runs the colour dialog of a colour property and stores the chosen colour.
    void chooseColor();

private:
    void build();
    void apply(const QString &value);

    FlashTemplate &m_flashTemplate;
    FlashTemplateProperty &m_property;
    QWidget *m_control = nullptr;
    CellButton *m_swatch = nullptr;
    QLabel *m_colorText = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QComboBox *m_comboBox = nullptr;
    QDoubleSpinBox *m_spinBox = nullptr;
    QLineEdit *m_lineEdit = nullptr;
};
