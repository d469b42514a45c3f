#pragma once

#include <QString>
#include <QWebEngineScript>

class QObject;
class QWebEnginePage;

// Gives a web page the program's "connector" object through a web channel.
// The channel's script runs in the page at `injection` and sets
// window.<name> ("connector" unless given), then runs `whenReady` (script
// text in which `connector` names the object).
class ConnectorChannel
{
public:
    static void install(QWebEnginePage *page, QObject *connector, const QString &whenReady,
                        QWebEngineScript::InjectionPoint injection,
                        const QString &name = QStringLiteral("connector"));
};
