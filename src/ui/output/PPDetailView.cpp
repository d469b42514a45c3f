#include "ui/output/PPDetailView.h"

#include "core/AppStrings.h"
#include "output/ProductIdentity.h"
#include "ui/controls/WindowUtility.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

PPDetailView::PPDetailView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PPDetailView"));
    auto *grid = new QGridLayout(this);
    m_lblVersion = new QLabel(loadAppText("PPDetailView-", "Version:"), this);
    m_comVersion = new QComboBox(this);
    m_comVersion->setObjectName(QStringLiteral("comVersion"));
    m_comVersion->setEditable(true);
    m_comVersion->setInsertPolicy(QComboBox::NoInsert);
    m_comVersion->setMinimumWidth(165);
    m_lblVersion->setBuddy(m_comVersion);
    m_lblID = new QLabel(loadAppText("PPDetailView-", "zideZido ID:"), this);
    m_txtID = new QLineEdit(this);
    m_txtID->setObjectName(QStringLiteral("txtID"));
    m_txtID->setMaximumWidth(162);
    m_lblID->setBuddy(m_txtID);
    m_lblURL = new QLabel(this);
    m_lblURL->setObjectName(QStringLiteral("lblURL"));
    for (QLabel *label : {m_lblVersion, m_lblID})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnMinimumWidth(0, 116);
    grid->addWidget(m_lblVersion, 0, 0);
    grid->addWidget(m_comVersion, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_lblID, 1, 0);
    grid->addWidget(m_txtID, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_lblURL, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
}

void PPDetailView::setFieldsEnabled(bool enabled)
{
    m_comVersion->setEnabled(enabled);
    m_txtID->setEnabled(enabled);
}

void PPDetailView::removeVersionAndID()
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_lblVersion, m_comVersion, m_lblID, m_txtID})
        control->hide();
}

void PPDetailView::setHelpLink(const QString &system, const QString &path)
{
    WindowUtility::setHyperlinkToTextField(
        m_lblURL, loadAppText("PublishPluginD-", "How to insert the Zidezido into %@ ?").replace(QStringLiteral("%@"), system),
        QUrl(ProductIdentity::helpPage(path)));
}
