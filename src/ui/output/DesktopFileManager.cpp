/*
 * Hands a written file to the desktop, either to open it or to show it in its folder. Showing
 * tries the file manager over the session bus first and falls back to opening the folder, so it
 * also works without a bus.
 */
#include "ui/output/DesktopFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager that does not answer within this time is taken as absent.
constexpr int kCallTimeoutMs = 3000;
} // namespace

DesktopFileManager &DesktopFileManager::system()
{
    static DesktopFileManager manager;
    return manager;
}

bool DesktopFileManager::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopFileManager::showItem(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URLs, not plain paths.
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // The fallback selects nothing: for /a/b/book.html it just opens /a/b.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
