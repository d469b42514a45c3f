/*
 * Holds one name and password in memory and writes them into the script PreviewPane installs in
 * its page at each showBook.
 */
#include "ui/main/PreviewUnlock.h"

#include <QJsonDocument>
#include <QJsonObject>

void PreviewUnlock::keep(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
    // A flag of its own, since an empty user name is a valid thing to keep.
    m_isKept = true;
}

void PreviewUnlock::forget()
{
    m_user.clear();
    m_password.clear();
    m_isKept = false;
}

QString PreviewUnlock::pageScript() const
{
    if (!m_isKept)
        return QString();
    // JSON is a script literal: the texts need no escaping of their own.
    const QJsonObject unlock{{QStringLiteral("user"), m_user}, {QStringLiteral("password"), m_password}};
    return QStringLiteral("window.svHost = window.svHost || {};\nwindow.svHost.keptUnlock = %1;\n")
        .arg(QString::fromUtf8(QJsonDocument(unlock).toJson(QJsonDocument::Compact)));
}
