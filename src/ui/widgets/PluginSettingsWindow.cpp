/*
 * Runs a widget's settings page beside a live preview and the placement editor. A repeating timer
 * asks the page for its unsaved texts, pairs them with the editor's placement and reloads the
 * preview once both hold still; while the page is not loaded, or when it gives no texts, the saved
 * files stand in. Page script answers asynchronously, so OK closes the window only in the callback
 * that receives the answer, and only after the save succeeded. The backup is made at construction,
 * before the page can save anything, so discarding also undoes saves the page made meanwhile.
 */
#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginWorkspace.h"
#include "output/WidgetScript.h"
#include "ui/widgets/PlacementEditor.h"
#include "ui/widgets/PluginPageHost.h"
#include "ui/widgets/ScriptLiteral.h"
#include "ui/widgets/SettingsPage.h"
#include "ui/widgets/WidgetPreview.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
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
// Both hold a placement as PluginPlacement::fromSettingsFile() reads it; only the first is written
// here.
const QString kSettingsFile = QStringLiteral("settings.dat");
const QString kDefaultsFile = QStringLiteral("defaultsettings.dat");
// How often the preview asks the page for its data.
constexpr int kRepeatMs = 330;

// Gives the page window.host once its web channel is up.
void installHostChannel(QWebEnginePage *page, QObject *host)
{
    // Call this before the page's first load: the script inserted below runs only in documents
    // created afterwards.
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("host"), host);
    page->setWebChannel(channel);
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // Without the channel's script the page still loads, but it gets no window.host.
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
    // The script has to come before the page's own scripts and share their world, or they could
    // not see window.host. The object itself arrives in a later callback, so script that runs
    // during loading may still find it undefined.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

// A page answers its data file's text, or a list of it and the second
// file's text; nothing (an empty list here) when it has nothing to save.
QStringList dataTexts(const QVariant &answer)
{
    if (answer.typeId() == QMetaType::QString)
        return {answer.toString()};
    // A value that is no list turns into an empty one, so null, a number and a list of one or
    // three entries all end as no texts.
    const QVariantList texts = answer.toList();
    if (texts.size() == 2)
        return {texts.at(0).toString(), texts.at(1).toString()};
    return {};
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
    // The name goes in after the lookup, so the table's key keeps its "%@" and a translation can
    // put the name where it likes.
    setWindowTitle(m_strings.text(QStringLiteral("Plugin Settings - %@")).replace(QStringLiteral("%@"), identifier()));
    setObjectName(QStringLiteral("PluginSettingsDelegate"));
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("PrivateView"));
    // The page is set before the channel is installed, because setPage() replaces the one that
    // page() returns.
    m_view->setPage(new SettingsPage(workingFolder, m_view));
    m_pageHost = new PluginPageHost(workingFolder, m_strings, this, this);
    m_pageHost->setSaver([this](const QVariant &answer) { return saveAll(answer); });
    installHostChannel(m_view->page(), m_pageHost);
    // The page gets its data before the ticks may ask for it. After a failed load the preview
    // stays with the saved files, and pageLoaded() is emitted all the same.
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            giveDataToPage();
        m_isPageReady = ok;
        emit pageLoaded();
    });
    m_view->setUrl(QUrl::fromLocalFile(workingFolder + QStringLiteral("/index.html")));

    m_preview = new WidgetPreview(workingFolder, this);
    m_preview->setObjectName(QStringLiteral("iWebView"));
    m_preview->setAccessibleName(m_strings.text(QStringLiteral("Preview")));
    m_preview->setMinimumSize(320, 240);
    m_placement = new PlacementEditor(m_strings, this);
    m_placement->setPlacement(loadGlobalSettings());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With the reset role the button box emits neither accepted nor rejected, so Default leaves
    // the window open.
    m_btnDefault = buttons->addButton(m_strings.text(QStringLiteral("Default")), QDialogButtonBox::ResetRole);
    m_btnDefault->setObjectName(QStringLiteral("btnDefault"));
    connect(m_btnDefault, &QPushButton::clicked, this, &PluginSettingsWindow::loadDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &PluginSettingsWindow::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &PluginSettingsWindow::discard);
    buttons->button(QDialogButtonBox::Ok)->setText(m_strings.text(QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(m_strings.text(QStringLiteral("Cancel")));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Esc cancels also while the settings page has the keyboard: the page
    // keeps the keys it is given for itself.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &PluginSettingsWindow::reject);

    auto *previewBox = new QGroupBox(m_strings.text(QStringLiteral("Preview")), this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_preview);
    auto *placementBox = new QGroupBox(m_strings.text(QStringLiteral("Placement")), this);
    auto *placementLayout = new QVBoxLayout(placementBox);
    placementLayout->addWidget(m_placement);
    auto *side = new QVBoxLayout;
    side->addWidget(previewBox, 1);
    side->addWidget(placementBox, 1);
    auto *panes = new QHBoxLayout;
    panes->addWidget(m_view, 3);
    panes->addLayout(side, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addWidget(buttons);
    resize(1180, 760);

    m_repeatTimer.setInterval(kRepeatMs);
    connect(&m_repeatTimer, &QTimer::timeout, this, &PluginSettingsWindow::onRepeatTimer);
    // m_isChange starts true and the seen texts start empty, so the first tick only notes the
    // texts; the second, about 660 ms after opening, is the earliest that can load a preview.
    m_repeatTimer.start();
}

PluginSettingsWindow::~PluginSettingsWindow()
{
    // The pages may answer while they go, after this window's own parts.
    *m_alive = false;
}

QString PluginSettingsWindow::identifier() const
{
    // Only the last suffix goes: "/w/My.Clock.plugin" gives "My.Clock". A path ending in a slash
    // would give an empty name.
    return QFileInfo(m_bundlePath).completeBaseName();
}

QString PluginSettingsWindow::dataFilePath(const QString &name) const
{
    // An empty name stays empty instead of becoming the folder's own path, so callers can tell
    // that there is no such file.
    return name.isEmpty() ? QString() : m_workingFolder + QLatin1Char('/') + name;
}

PluginPlacement PluginSettingsWindow::loadGlobalSettings() const
{
    // The first file that yields a placement wins; one that is missing or cannot be read as a
    // placement passes the turn to the next.
    for (const QString &file : {dataFilePath(kSettingsFile), dataFilePath(kDefaultsFile),
                                m_bundlePath + QStringLiteral("/Contents/Resources/data/") + kDefaultsFile}) {
        if (const auto placement = PluginPlacement::fromSettingsFile(file))
            return *placement;
    }
    // Without any: the whole page, opaque.
    PluginPlacement whole;
    whole.alpha = 1;
    return whole;
}

void PluginSettingsWindow::giveDataToPage()
{
    QJsonObject strings;
    const QHash<QString, QString> table = m_strings.table();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        strings.insert(it.key(), it.value());
    // The typeof test lets a page without loadStrings() go on without a script error. The strings
    // are sent before the data, so loadData() can already use them.
    m_view->page()->runJavaScript(QStringLiteral("typeof loadStrings === 'function' && loadStrings(%1)")
                                      .arg(scriptLiteral(strings)));
    QFile file(dataFilePath(PluginWorkspace::dataFileName(identifier())));
    // Without a data file loadData() is not called at all, and the page keeps the state it started
    // with.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Widgets with a second file (the tickers' title) get it as a second text.
    QString secondText;
    // The name is empty for a widget without a second file; the page then gets an empty string as
    // its second argument.
    if (QFile more(dataFilePath(PluginWorkspace::secondDataFileName(identifier())));
        !more.fileName().isEmpty() && more.open(QIODevice::ReadOnly))
        secondText = QString::fromUtf8(more.readAll());
    // Both texts go in with one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" inside the data file's text would be taken for the second marker.
    m_view->page()->runJavaScript(QStringLiteral("typeof loadData === 'function' && loadData(%1, %2)")
                                      .arg(scriptLiteral(QString::fromUtf8(file.readAll())), scriptLiteral(secondText)));
}

QStringList PluginSettingsWindow::savedTexts() const
{
    // The list has two entries in every case, with an empty text for a file that is missing or has
    // no name, so the second file's text never slips into first place.
    QStringList texts;
    for (const QString &name : {PluginWorkspace::dataFileName(identifier()), PluginWorkspace::secondDataFileName(identifier())}) {
        QFile file(dataFilePath(name));
        texts.append(!name.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    }
    return texts;
}

void PluginSettingsWindow::onRepeatTimer()
{
    if (!m_isPageReady) {
        // Until the page answers, the saved files show.
        if (m_isChange)
            showWhenSettled(savedTexts());
        return;
    }
    m_view->page()->runJavaScript(QStringLiteral("typeof previewData === 'function' ? previewData() : null"),
                                  [this, alive = m_alive](const QVariant &answer) {
                                      // The callback holds its own share of the flag, so it can
                                      // still read it when the window is gone; the flag has to be
                                      // tested before any member is touched.
                                      if (!*alive)
                                          return;
                                      // An answer of just "a" is padded to "a" and "", the shape
                                      // savedTexts() gives, so equal data compares equal whichever
                                      // source it came from.
                                      QStringList texts = dataTexts(answer);
                                      if (texts.isEmpty())
                                          texts = savedTexts();
                                      else if (texts.size() == 1)
                                          texts.append(QString());
                                      showWhenSettled(texts);
                                  });
}

void PluginSettingsWindow::showWhenSettled(const QStringList &texts)
{
    const PluginPlacement placement = m_placement->placement();
    // m_isChange forces a reload even when texts and placement are the same, as after a save.
    const bool changed = m_isChange || texts != m_shownTexts || !(placement == m_shownPlacement);
    // While the user types or drags, the preview waits until the change
    // holds for a tick: a new preview every keystroke would only flicker.
    const bool settled = texts == m_seenTexts && placement == m_seenPlacement;
    // What this tick saw is noted only after the comparison above. If three ticks see "a", "ab"
    // and "ab", the first two differ from what came before and only wait; the third finds "ab"
    // unchanged and loads it.
    m_seenTexts = texts;
    m_seenPlacement = placement;
    if (changed && settled)
        reloadPreview(texts);
}

void PluginSettingsWindow::reloadPreview(const QStringList &texts)
{
    // The request is cleared and the shown state noted here, so the next tick finds nothing
    // changed and does not load the same preview again.
    m_isChange = false;
    m_shownTexts = texts;
    m_shownPlacement = m_placement->placement();
    m_preview->showWidget(WidgetScript::widgetObject(identifier(), m_shownPlacement, texts.value(0), texts.value(1),
                                                     WidgetPreview::filesPath()));
}

void PluginSettingsWindow::apply()
{
    // The page keeps its edits until it is asked for them: onSave() answers
    // the whole new data file, or nothing when it changed none.
    m_view->page()->runJavaScript(QStringLiteral("typeof onSave === 'function' ? onSave() : null"),
                                  [this, alive = m_alive](const QVariant &answer) {
                                      if (!*alive)
                                          return;
                                      // A failed save leaves the window open, so the user can try
                                      // again or cancel.
                                      if (!saveAll(answer)) {
                                          QMessageBox::warning(this, windowTitle(),
                                                               m_strings.text(QStringLiteral("The widget's settings could not be saved.")));
                                          return;
                                      }
                                      // The mode is set before done(), whose signals may lead a
                                      // receiver to read closeMode(). m_closing lets a later close
                                      // event through without the question.
                                      m_closeMode = 1;
                                      m_closing = true;
                                      done(QDialog::Accepted);
                                  });
}

bool PluginSettingsWindow::saveAll(const QVariant &answer)
{
    // When the page's answer cannot be saved, the placement is not written either.
    const bool saved = saveAnswer(answer) && saveGlobalSettings();
    // Set also after a failed save, since part of the data may have been written; the next settled
    // tick then reloads the preview.
    m_isChange = true;
    return saved;
}

bool PluginSettingsWindow::saveAnswer(const QVariant &answer) const
{
    const QStringList texts = dataTexts(answer);
    if (texts.size() == 1)
        return PluginWorkspace::saveDataFile(m_workingFolder, identifier(), texts.at(0));
    // The second file is written only once the first has been saved.
    if (texts.size() == 2)
        return PluginWorkspace::saveDataFile(m_workingFolder, identifier(), texts.at(0))
            && PluginWorkspace::saveSecondDataFile(m_workingFolder, identifier(), texts.at(1));
    // A null or invalid answer means the page has nothing to save and counts as success. An answer
    // of another shape, such as a list of three texts, counts as a failed save.
    return answer.isNull() || !answer.isValid();
}

bool PluginSettingsWindow::saveGlobalSettings() const
{
    // Without a working folder there is nowhere to write the placement, and this does not count as
    // a failure.
    if (!QFileInfo(m_workingFolder).isDir())
        return true;
    return m_placement->placement().writeSettingsFile(dataFilePath(kSettingsFile));
}

void PluginSettingsWindow::discard()
{
    // Polling ends first, so no further tick starts once the folder is put back.
    m_repeatTimer.stop();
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

void PluginSettingsWindow::loadDefaults()
{
    // The order is the reverse of loadGlobalSettings(): the bundle's own defaults come before the
    // working folder's copy. Only the placement changes, not the page's data, and without a
    // readable file the editor stays as it is.
    for (const QString &file : {m_bundlePath + QStringLiteral("/Contents/Resources/data/") + kDefaultsFile,
                                dataFilePath(kDefaultsFile)}) {
        if (const auto placement = PluginPlacement::fromSettingsFile(file)) {
            m_placement->setPlacement(*placement);
            // Asks for a reload even when the defaults equal the placement already shown.
            m_isChange = true;
            return;
        }
    }
}

void PluginSettingsWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // The event is refused because apply() has to wait for the page's answer; done() closes the
    // window later, and after a failed save it stays open.
    event->ignore();
    CloseAnswer answer = m_closeAnswer;
    // Yes is the default button, while Esc in the question counts as No and discards.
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
