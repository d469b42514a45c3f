/*
 * Builds and reads back the small form that holds the version and module ID for one
 * content-management system. The constructor decides by system which fields exist, and the setters
 * and getters test the field pointers, so callers can treat the three systems alike. A version
 * goes in through the box's item data or as typed text, and comes out through the version rule of
 * PublishPlugin. The two tables supply the names and help paths for the captions and the link.
 */
#include "ui/output/PPDetailView.h"

#include "core/AppStrings.h"
#include "core/ProductIdentity.h"
#include "ui/controls/WindowUtility.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Both tables are indexed directly by PublishPlugin::System, so their entries must stay in the
// order of that enum, with an entry for each system.
const char *const kSystemNames[] = {"WordPress", "Joomla", "Drupal"};
const char *const kHelpPaths[] = {
    "/support/how-to-insert-the-flipbook-plugin-into-wordpress.htm",
    "/support/how-to-insert-the-flipbook-into-joomla-website.htm",
    "/support/how-to-insert-the-flipbook-into-drupal.htm",
};

} // namespace

PPDetailView::PPDetailView(PublishPlugin::System system, QWidget *parent)
    : QWidget(parent)
    , m_system(system)
{
    const QString name = systemName(system);
    setObjectName(name + QStringLiteral("DetailView"));
    auto *layout = new QVBoxLayout(this);
    if (system != PublishPlugin::WordPress) {
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        m_comVersion = new QComboBox(this);
        m_comVersion->setEditable(true);
        // A typed version stays in the edit line; pressing Enter does not add it to the list.
        m_comVersion->setInsertPolicy(QComboBox::NoInsert);
        m_comVersion->setMinimumWidth(165);
        m_comVersion->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (system == PublishPlugin::Joomla) {
            // The item data carries the version proper, because the visible text is translated and
            // cannot serve as a key.
            m_comVersion->addItem(loadAppText("PublishPluginD-", "2.5 and later"), QStringLiteral("2.5"));
            m_comVersion->addItem(QStringLiteral("1.5"), QStringLiteral("1.5"));
        } else {
            m_comVersion->addItem(QStringLiteral("7"), QStringLiteral("7"));
            m_comVersion->addItem(QStringLiteral("6"), QStringLiteral("6"));
        }
        m_comVersion->setAccessibleName(name + QLatin1Char(' ') + loadAppText("PPDetailView-", "Version:"));
        m_txtID = new QLineEdit(this);
        // Accepts nothing or up to six digits, so an empty ID is valid input.
        m_txtID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_txtID));
        m_txtID->setFixedWidth(162);
        m_txtID->setAccessibleName(name + QLatin1Char(' ') + loadAppText("PPDetailView-", "zideZido ID:"));
        m_lblVersion = new QLabel(loadAppText("PPDetailView-", "Version:"), this);
        m_lblVersion->setBuddy(m_comVersion);
        m_lblID = new QLabel(loadAppText("PPDetailView-", "zideZido ID:"), this);
        m_lblID->setBuddy(m_txtID);
        form->addRow(m_lblVersion, m_comVersion);
        form->addRow(m_lblID, m_txtID);
        layout->addLayout(form);
    }
    layout->addStretch(1);
    m_lblURL = new QLabel(this);
    WindowUtility::setHyperlinkToTextField(
        m_lblURL, loadAppText("PublishPluginD-", "How to insert the Zidezido into %@ ?").replace(QStringLiteral("%@"), name),
        helpPage(system));
    layout->addWidget(m_lblURL, 0, Qt::AlignRight);
}

QString PPDetailView::systemName(PublishPlugin::System system)
{
    return QString::fromLatin1(kSystemNames[system]);
}

QUrl PPDetailView::helpPage(PublishPlugin::System system)
{
    // The help paths start with a slash, so one at the end of the site address is cut to avoid a
    // double one.
    QString site = ProductIdentity::companyWebsite();
    if (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QUrl(site + QString::fromLatin1(kHelpPaths[system]));
}

void PPDetailView::setVersion(const QString &version)
{
    if (!m_comVersion)
        return;
    // "2.5" finds the Joomla item by its data; "3.1" matches no item and is placed in the edit
    // line as it is.
    const int item = m_comVersion->findData(version);
    if (item >= 0)
        m_comVersion->setCurrentIndex(item);
    else
        m_comVersion->setEditText(version);
}

QString PPDetailView::version() const
{
    if (!m_comVersion)
        return QString();
    // The edit line can differ from the selected item, so the text is looked up again instead of
    // taking the current item's data. "2.5 and later" is found and gives "2.5"; a typed "3.1" is
    // not found and is handed to the version rule itself.
    const QString text = m_comVersion->currentText();
    const int item = m_comVersion->findText(text);
    const QString chosen = item >= 0 ? m_comVersion->itemData(item).toString() : text;
    return m_system == PublishPlugin::Joomla ? PublishPlugin::joomlaVersion(chosen) : PublishPlugin::drupalVersion(chosen);
}

void PPDetailView::setFieldsEnabled(bool enabled)
{
    if (m_comVersion)
        m_comVersion->setEnabled(enabled);
    if (m_txtID)
        m_txtID->setEnabled(enabled);
}
