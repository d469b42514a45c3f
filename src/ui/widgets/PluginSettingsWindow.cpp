#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginWorkspace.h"
#include "ui/widgets/PlacementEditor.h"
#include "ui/widgets/SettingsPage.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
const QString kSettingsFile = QStringLiteral("/settings.dat");
}

PluginSettingsWindow::PluginSettingsWindow(const QString &bundlePath, const QString &workingFolder, QWidget *parent)
    : QDialog(parent)
    , m_bundlePath(bundlePath)
    , m_workingFolder(workingFolder)
    , m_backup(std::make_unique<PluginWorkingFolderBackup>(workingFolder))
{
    setWindowTitle(tr("Plugin Settings - %1").arg(QFileInfo(bundlePath).completeBaseName()));
    setObjectName(QStringLiteral("PluginSettingsDelegate"));
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("PrivateView"));
    m_view->setPage(new SettingsPage(workingFolder, m_view));
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            giveDataToPage();
        emit pageLoaded();
    });
    m_view->setUrl(QUrl::fromLocalFile(workingFolder + QStringLiteral("/index.html")));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *defaults = buttons->addButton(tr("Default"), QDialogButtonBox::ResetRole);
    connect(defaults, &QPushButton::clicked, this, &PluginSettingsWindow::loadDefaults);
    QPushButton *placement = buttons->addButton(tr("Placement..."), QDialogButtonBox::ActionRole);
    connect(placement, &QPushButton::clicked, this, [this] {
        PlacementEditor editor(m_workingFolder, defaultsFile(), this);
        if (editor.exec() == QDialog::Accepted)
            m_view->reload();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &PluginSettingsWindow::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &PluginSettingsWindow::discard);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(820, 620);
}

void PluginSettingsWindow::giveDataToPage()
{
    QFile file(m_workingFolder + QLatin1Char('/') + PluginWorkspace::dataFileName(identifier()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The text goes in as a JSON string, never as script.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(file.readAll())}).toJson(QJsonDocument::Compact));
    m_view->page()->runJavaScript(QStringLiteral("typeof loadData === 'function' && loadData(%1[0])").arg(text));
}

void PluginSettingsWindow::apply()
{
    // The page keeps its edits until it is asked for them: onSave() answers
    // the whole new data file, or nothing when it changed none.
    m_view->page()->runJavaScript(QStringLiteral("typeof onSave === 'function' ? onSave() : null"),
                                  [this](const QVariant &answer) {
                                      if (answer.typeId() == QMetaType::QString
                                          && !PluginWorkspace::saveDataFile(m_workingFolder, identifier(), answer.toString())) {
                                          QMessageBox::warning(this, windowTitle(),
                                                               tr("The widget's settings could not be saved."));
                                          return;
                                      }
                                      m_closeMode = 1;
                                      m_closing = true;
                                      done(QDialog::Accepted);
                                  });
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
        answer = QMessageBox::question(this, windowTitle(), tr("Do you want to apply the settings?"),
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
