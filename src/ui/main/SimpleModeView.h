#pragma once

#include <QList>
#include <QWidget>

class QScrollArea;
class SimpleContentGroup;
class SimpleContentView;

// The simple mode of the design settings: its groups stacked in a list that
// scrolls up and down.
class SimpleModeView : public QWidget
{
    Q_OBJECT
public:
    explicit SimpleModeView(QWidget *parent = nullptr);

    QScrollArea *collectView() const { return m_collectView; }
    SimpleContentView *simpleView() const { return m_simpleView; }

    QList<SimpleContentGroup *> list() const { return m_list; }
    // The groups to show, in order; they become the list's (an empty list
    // empties it). Groups left out are hidden, not deleted.
    void setItems(const QList<SimpleContentGroup *> &items);

private:
    QScrollArea *m_collectView;
    SimpleContentView *m_simpleView;
    QList<SimpleContentGroup *> m_list;
};
