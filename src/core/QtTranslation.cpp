#include "core/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

bool QtTranslation::install(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("en"))
        return false;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // "qt" is the catalogue that brings Qt's modules along ("qt_de.qm");
    // "zh-Hans" finds "qt_zh_CN.qm" through its locale.
    if (!translator->load(QLocale(code), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}
