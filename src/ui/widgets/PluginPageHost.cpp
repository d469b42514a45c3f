/*
 * Carries out what the settings page asks for: a chosen file goes from the replaceable chooser to
 * the file desk, and a save goes to the function the window has set.
 */
#include "ui/widgets/PluginPageHost.h"

#include <QFileDialog>
#include <QPointer>

PluginPageHost::PluginPageHost(const QString &workingFolder, const PluginStrings &strings, QWidget *dialogParent,
                               QObject *parent)
    : QObject(parent)
    , m_desk(workingFolder)
    , m_strings(strings)
{
    // The chooser may outlive the dialog's parent, so it holds it weakly; the panel then opens
    // without a parent.
    QPointer<QWidget> owner(dialogParent);
    m_chooser = [owner](const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileName(owner, title, QString(), filter);
    };
}

QString PluginPageHost::pickFile(const QString &kind, const QString &subFolder)
{
    const bool music = kind == QLatin1String("mp3");
    const auto text = [this](const char *english) { return m_strings.text(QLatin1String(english)); };
    const QString path = music ? m_chooser(text("Select a file (*.mp3)"), text("MP3 files (*.mp3 *.MP3)"))
                               : m_chooser(text("Select a file(*.jpg; *.png; *.gif; *.swf)"),
                                           text("Pictures (*.jpg *.jpeg *.png *.gif *.swf *.JPG *.JPEG *.PNG *.GIF)"));
    // A cancelled panel gives an empty path, and nothing is copied.
    return path.isEmpty() ? QString() : m_desk.adoptFile(path, subFolder);
}

bool PluginPageHost::releaseFile(const QString &name, const QStringList &inUse)
{
    return m_desk.releaseFile(name, inUse);
}

bool PluginPageHost::save(const QVariant &answer)
{
    // Until setSaver() is called, every save answers false.
    return m_saver && m_saver(answer);
}
