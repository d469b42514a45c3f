/*
 * Sets up a QWebChannel on a page and inserts one script that holds Qt's channel client, followed
 * by a bridge which publishes the connector and runs the caller's code.
 */
#include "ui/pages/ConnectorChannel.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

void ConnectorChannel::install(QWebEnginePage *page, QObject *connector, const QString &whenReady,
                               QWebEngineScript::InjectionPoint injection, const QString &name)
{
    auto *channel = new QWebChannel(page);
    channel->registerObject(name, connector);
    page->setWebChannel(channel);

    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelScript.open(QIODevice::ReadOnly))
        return;
    // Both values go in through one arg() call, so a "%2" inside whenReady stays as it is. With
    // the name "connector", %2 becomes 'connector', quotes included.
    const QString bridge = QStringLiteral(R"(
(function () {
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var connector = channel.objects[%2];
    window[%2] = connector;
%1
  });
})();
)").arg(whenReady, QStringLiteral("'%1'").arg(name));
    QWebEngineScript script;
    script.setName(name);
    // The bridge calls the QWebChannel constructor, so Qt's script must come first.
    script.setSourceCode(QString::fromUtf8(channelScript.readAll()) + bridge);
    script.setInjectionPoint(injection);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}
