#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginWorkspace.h"
#include "ui/widgets/PlacementEditor.h"
#include "ui/widgets/PluginPageHost.h"
#include "ui/widgets/SettingsPage.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {
const QString kSettingsFile = QStringLiteral("/settings.dat");

// Gives the page window.host once its web channel is up.
void installHostChannel(QWebEnginePage *page, QObject *host)
{
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("host"), host);
    page->setWebChannel(channel);
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelScript.open(QIODevice::ReadOnly))
        return;
    QWebEngineScript script;
    script.setName(QStringLiteral("host"));
    script.setSourceCode(QString::fromUtf8(channelScript.readAll()) + QStringLiteral(R"(
(function () {
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) { window.host = channel.objects.host; });
})();
)"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

// A value as a script literal: JSON, never script of its own.
QString scriptLiteral(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)) + QStringLiteral("[0]");
}
} // namespace

PluginSettingsWindow::PluginSettingsWindow(const QString &bundlePath, const QString &workingFolder,
                                           const QString &languageCode, QWidget *parent)
    : QDialog(parent)
    , m_bundlePath(bundlePath)
    , m_strings(bundlePath, languageCode)
    , m_workingFolder(workingFolder)
    , m_backup(std::make_unique<PluginWorkingFolderBackup>(workingFolder))
{
    setWindowTitle(m_strings.text(QStringLiteral("Plugin Settings - %@"))
                       .replace(QStringLiteral("%@"), QFileInfo(bundlePath).completeBaseName()));
    setObjectName(QStringLiteral("PluginSettingsDelegate"));
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("PrivateView"));
    m_view->setPage(new SettingsPage(workingFolder, m_view));
    m_pageHost = new PluginPageHost(workingFolder, this, this);
    installHostChannel(m_view->page(), m_pageHost);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            giveDataToPage();
        emit pageLoaded();
    });
    m_view->setUrl(QUrl::fromLocalFile(workingFolder + QStringLiteral("/index.html")));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *defaults = buttons->addButton(m_strings.text(QStringLiteral("Default")), QDialogButtonBox::ResetRole);
    connect(defaults, &QPushButton::clicked, this, &PluginSettingsWindow::loadDefaults);
    QPushButton *placement = buttons->addButton(m_strings.text(QStringLiteral("Placement...")), QDialogButtonBox::ActionRole);
    connect(placement, &QPushButton::clicked, this, [this] {
        PlacementEditor editor(m_workingFolder, defaultsFile(), this);
        if (editor.exec() == QDialog::Accepted)
            m_view->reload();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &PluginSettingsWindow::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &PluginSettingsWindow::discard);

    buttons->button(QDialogButtonBox::Ok)->setText(m_strings.text(QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(m_strings.text(QStringLiteral("Cancel")));
    // Esc cancels also while the settings page has the keyboard: the page
    // keeps the keys it is given for itself.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &PluginSettingsWindow::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(820, 620);
}

void PluginSettingsWindow::giveDataToPage()
{
    QJsonObject strings;
    const QHash<QString, QString> table = m_strings.table();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        strings.insert(it.key(), it.value());
    m_view->page()->runJavaScript(QStringLiteral("typeof loadStrings === 'function' && loadStrings(%1)")
                                      .arg(scriptLiteral(strings)));
    QFile file(m_workingFolder + QLatin1Char('/') + PluginWorkspace::dataFileName(identifier()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Widgets with a second file (the tickers' title) get it as a second text.
    const QString second = PluginWorkspace::secondDataFileName(identifier());
    QString secondText;
    if (QFile more(m_workingFolder + QLatin1Char('/') + second); !second.isEmpty() && more.open(QIODevice::ReadOnly))
        secondText = QString::fromUtf8(more.readAll());
    m_view->page()->runJavaScript(QStringLiteral("typeof loadData === 'function' && loadData(%1, %2)")
                                      .arg(scriptLiteral(QString::fromUtf8(file.readAll())), scriptLiteral(secondText)));
}

void PluginSettingsWindow::apply()
{
    // The page keeps its edits until it is asked for them: onSave() answers
    // the whole new data file, or nothing when it changed none.
    m_view->page()->runJavaScript(QStringLiteral("typeof onSave === 'function' ? onSave() : null"),
                                  [this](const QVariant &answer) {
                                      if (!saveAnswer(answer)) {
                                          QMessageBox::warning(this, windowTitle(),
                                                               m_strings.text(QStringLiteral("The widget's settings could not be saved.")));
                                          return;
                                      }
                                      m_closeMode = 1;
                                      m_closing = true;
                                      done(QDialog::Accepted);
                                  });
}

bool PluginSettingsWindow::saveAnswer(const QVariant &answer) const
{
    // A page answers its data file's text, or a list of it and the second
    // file's text; nothing when it changed nothing.
    if (answer.typeId() == QMetaType::QString)
        return PluginWorkspace::saveDataFile(m_workingFolder, identifier(), answer.toString());
    const QVariantList texts = answer.toList();
    if (texts.size() == 2)
        return PluginWorkspace::saveDataFile(m_workingFolder, identifier(), texts.at(0).toString())
            && PluginWorkspace::saveSecondDataFile(m_workingFolder, identifier(), texts.at(1).toString());
    return answer.isNull() || !answer.isValid();
}

QString PluginSettingsWindow::identifier() const
{
    return QFileInfo(m_bundlePath).completeBaseName();
}

void PluginSettingsWindow::discard()
{
    m_backup->restore();
    m_closeMode = 0;
    m_closing = true;
    done(QDialog::Rejected);
}

void PluginSettingsWindow::reject()
{
    // QDialog's own reject would close without putting the folder back.
    discard();
}

QString PluginSettingsWindow::defaultsFile() const
{
    return m_bundlePath + QStringLiteral("/Contents/Resources/data/defaultsettings.dat");
}

void PluginSettingsWindow::loadDefaults()
{
    const QString defaults = defaultsFile();
    QFile::remove(m_workingFolder + kSettingsFile);
    QFile::copy(defaults, m_workingFolder + kSettingsFile);
    m_view->reload();
}

void PluginSettingsWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    CloseAnswer answer = m_closeAnswer;
    if (answer == CloseAnswer::Ask)
        answer = QMessageBox::question(this, windowTitle(), m_strings.text(QStringLiteral("Do you want to apply the settings?")),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                == QMessageBox::Yes
            ? CloseAnswer::Apply
            : CloseAnswer::Discard;
    // Applying from the close box saves the page's edits like OK does.
    if (answer == CloseAnswer::Apply)
        apply();
    else
        discard();
}
