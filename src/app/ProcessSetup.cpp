/*
 * Applies the process-wide settings in a fixed order, with the language chosen before Qt's texts
 * are installed for it.
 */
#include "app/ProcessSetup.h"

#include "core/AppLanguage.h"
#include "core/QtTranslation.h"
#include "pages/PdfReaderMessages.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>

void setUpProcess(const QStringList &arguments, const QString &storedCode)
{
    QCoreApplication::setApplicationName(AppPaths::appName().trimmed());
    QCoreApplication::setApplicationVersion(AppPaths::version());
    PdfReaderMessages::sendToLog();
    QString code = AppLanguage::languageCodeFromArguments(arguments);
    if (code.isEmpty())
        code = storedCode;
    AppLanguage::setDefaultLanguageCode(code.isEmpty() ? QStringLiteral("en") : code);
    // Reads back the default language set just above, so the two lines cannot change places.
    QtTranslation::install(AppLanguage::languageCodeOrEnglish());
}
