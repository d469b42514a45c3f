/*
 * Wraps a content view in a frameless scroll area that fills the widget; setItems() remembers the
 * groups, hands them to that view and has it lay itself out.
 */
#include "ui/main/SimpleModeView.h"

#include "ui/controls/SimpleContentView.h"

#include <QScrollArea>
#include <QVBoxLayout>

SimpleModeView::SimpleModeView(QWidget *parent)
    : QWidget(parent)
    , m_collectView(new QScrollArea(this))
    , m_simpleView(new SimpleContentView)
{
    m_collectView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content view sizes itself to the area's width and its groups.
    m_collectView->setWidgetResizable(false);
    m_collectView->setFrameShape(QFrame::NoFrame);
    m_collectView->setWidget(m_simpleView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectView);
}

void SimpleModeView::setItems(const QList<SimpleContentGroup *> &items)
{
    m_list = items;
    m_simpleView->setList(m_list);
    // Must follow setList(), so that the layout is worked out from the new groups.
    m_simpleView->relayout();
}
