#include "app/GuiStart.h"

#include "app/GuiStartFiles.h"
#include "app/ProcessSetup.h"
#include "core/AppLanguage.h"
#include "core/AppUtility.h"
#include "ui/main/ProgramRun.h"

#include <QApplication>

#include <unistd.h>

namespace {
// The preview's web engine cannot sandbox its pages for the superuser and
// refuses to start then; the program would end with it. Only then does it
// run without the sandbox (it shows nothing but the book's own preview).
void allowWebEngineForSuperuser()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
} // namespace

int runGui(int argc, char **argv)
{
    allowWebEngineForSuperuser();
    QApplication app(argc, argv);
    // A plain start speaks the language last chosen in the Language menu.
    setUpProcess(QApplication::arguments(), AppUtility::savedLanguageCode());
    QApplication::setLayoutDirection(AppLanguage::layoutDirection(AppLanguage::languageCodeOrEnglish()));
    return ProgramRun::run(guiStartFiles(QApplication::arguments()).value_or(QStringList()));
}
