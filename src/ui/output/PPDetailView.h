#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

// The pane of one content-management system's own fields: its version and
// the module ID, and a link to the maker's help page on putting a book
// into that system.
class PPDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit PPDetailView(QWidget *parent = nullptr);

    QLabel *lblVersion() const { return m_lblVersion; }
    // Editable: a version may be typed as well as chosen.
    QComboBox *comVersion() const { return m_comVersion; }
    QLabel *lblID() const { return m_lblID; }
    QLineEdit *txtID() const { return m_txtID; }
    QLabel *lblURL() const { return m_lblURL; }

    // The version box and the ID field only; the link stays usable.
    void setFieldsEnabled(bool enabled);
    // A system without version and ID (WordPress) keeps only its link.
    void removeVersionAndID();
    // "How to insert the Zidezido into <system> ?", linked to the maker's
    // help page at `path`.
    void setHelpLink(const QString &system, const QString &path);

private:
    QLabel *m_lblVersion = nullptr;
    QComboBox *m_comVersion = nullptr;
    QLabel *m_lblID = nullptr;
    QLineEdit *m_txtID = nullptr;
    QLabel *m_lblURL = nullptr;
};
