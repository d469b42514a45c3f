// A widget's files in its working folder, as a user's editor or a book read
// back may leave them: the data files (and the tickers' second file) the
// book carries into its viewer line, and the placement file.
#include "FuzzEnvironment.h"

#include "output/PluginPlacement.h"
#include "output/PluginWorkspace.h"
#include "output/WidgetScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
void widgetDataWriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), path.toUtf8());
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const QString text = QString::fromUtf8(input);
    static const QStringList widgets{QStringLiteral("Arvelle"), QStringLiteral("Jorvale"), QStringLiteral("Boskin"),
                                     QStringLiteral("Corvath"), QStringLiteral("Dennory"), QStringLiteral("Esquell"),
                                     QStringLiteral("Farrowin"), QStringLiteral("Galdric"),
                                     QStringLiteral("Hollisk"), QStringLiteral("Istrane")};
    const QString folder = FuzzEnvironment::emptyFolder(QStringLiteral("widget-fuzz"));
    widgetDataWriteFile(folder + QStringLiteral("/settings.dat"), input);
    const std::optional<PluginPlacement> placement = PluginPlacement::fromSettingsFile(folder + QStringLiteral("/settings.dat"));
    const PluginPlacement where = placement.value_or(PluginPlacement());

    for (const QString &widget : widgets) {
        const QString dataFile = folder + QLatin1Char('/') + PluginWorkspace::dataFileName(widget);
        QDir().mkpath(QFileInfo(dataFile).path());
        QFile::remove(dataFile);
        // A settings page's answer is kept only as a whole XML document.
        if (PluginWorkspace::saveDataFile(folder, widget, text))
            FUZZ_CHECK(readFile(dataFile) == text.toUtf8(), input.left(200));
        else
            widgetDataWriteFile(dataFile, input);
        const QString second = PluginWorkspace::secondDataFileName(widget);
        if (!second.isEmpty())
            widgetDataWriteFile(folder + QLatin1Char('/') + second, input);

        // Whatever the files hold, the viewer line stays one script
        // statement of JSON that gives the files back unchanged.
        const QString line = WidgetScript::configLine(widget, where, folder, QStringLiteral("files/plugin/"));
        if (line.isEmpty())
            continue;
        FUZZ_CHECK(line.startsWith(QStringLiteral("bookConfig.widget=")) && line.endsWith(QStringLiteral(";\n")), input.left(200));
        FUZZ_CHECK(!line.contains(QStringLiteral("</")), input.left(200));
        QString json = line.mid(18);
        json.chop(2);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(json.toUtf8(), &error).object();
        FUZZ_CHECK(error.error == QJsonParseError::NoError, input.left(200));
        FUZZ_CHECK(object.value(QStringLiteral("name")).toString() == widget, input.left(200));
        FUZZ_CHECK(object.value(QStringLiteral("data")).toString() == QString::fromUtf8(readFile(dataFile)), input.left(200));
        if (!second.isEmpty())
            FUZZ_CHECK(object.value(QStringLiteral("more")).toString() == text, input.left(200));
    }
    return 0;
}
