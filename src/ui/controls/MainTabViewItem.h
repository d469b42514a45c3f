#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// One tab of the main tab view: an identifier, the label its header button
// shows, the view it shows, and whether the header leaves it out. The view
// is handed to the tab view when the item is added.
class MainTabViewItem : public QObject
{
    Q_OBJECT
public:
    explicit MainTabViewItem(const QString &identifier, QObject *parent = nullptr);

    QString identifier() const { return m_identifier; }
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QWidget *view() const { return m_view; }
    void setView(QWidget *view) { m_view = view; }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { setIsHidden(hidden); }
    void setIsHidden(bool hidden);

signals:
    // The label or the hidden flag changed.
    void changed();

private:
    QString m_identifier;
    QString m_label;
    QPointer<QWidget> m_view;
    bool m_hidden = false;
};
