#include "app/GuiStart.h"

#include "app/ProcessSetUp.h"
#include "core/AppLanguage.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QApplication>
#include <QStyleFactory>

bool isGuiStart(const QStringList &arguments)
{
    QStringList rest = arguments.mid(1);
    const QString code = AppLanguage::languageCodeFromArguments(arguments);
    if (!code.isEmpty()) {
        const QStringList option = AppLanguage::languageArguments(code);
        const qsizetype at = rest.indexOf(option.constFirst());
        if (at >= 0 && rest.mid(at, option.size()) == option)
            rest.remove(at, option.size());
    }
    return rest.isEmpty();
}

int runGui(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setUpProcess(QApplication::arguments());
    SorvaneAppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &SorvaneAppDelegate::shutDown);
    delegate.startUp();
    return QApplication::exec();
}
