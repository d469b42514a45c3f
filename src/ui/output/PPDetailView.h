#pragma once

#include "output/PublishPlugin.h"

#include <QUrl>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

// The fields of one website-package system: the system's version and the
// module ID (Joomla and Drupal only; a WordPress plug-in has neither) and
// a link to the maker's page on putting the book into that system.
class PPDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit PPDetailView(PublishPlugin::System system, QWidget *parent = nullptr);

    PublishPlugin::System system() const { return m_system; }
    // The maker's help page for `system`.
    static QUrl helpPage(PublishPlugin::System system);
    // "WordPress", "Joomla" or "Drupal".
    static QString systemName(PublishPlugin::System system);

    // Shows a stored version: one of the box's items, or the text itself.
    void setVersion(const QString &version);
    // The version the package is made for, by the system's version rule
    // ("1.5" or at least "2.5" for Joomla, at least "6" for Drupal); empty
    // for WordPress.
    QString version() const;
    // Enables or disables the version box and the ID field only.
    void setFieldsEnabled(bool enabled);

    // Null for WordPress.
    QLabel *lblVersion() const { return m_lblVersion; }
    QComboBox *comVersion() const { return m_comVersion; }
    QLabel *lblID() const { return m_lblID; }
    QLineEdit *txtID() const { return m_txtID; }
    QLabel *lblURL() const { return m_lblURL; }

private:
    PublishPlugin::System m_system;
    QLabel *m_lblVersion = nullptr;
    QComboBox *m_comVersion = nullptr;
    QLabel *m_lblID = nullptr;
    QLineEdit *m_txtID = nullptr;
    QLabel *m_lblURL = nullptr;
};
