// The narration of a book written from the manual: the narration window on a
// four-page book (P1, P2_3, P4), its voice chooser and its page-turn options.
#include "TourSamples.h"
#include "TourStop.h"

#include "output/GenerateAssistant.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "output/VoiceAttributes.h"
#include "ui/features/EnginersInfoDelegate.h"
#include "ui/features/ManageRecordDelegate.h"
#include "ui/features/SpeechOptions.h"

#include <QProcess>

namespace {
// The first words of a page of the manual, as a narrator would read them.
QString manualText(int page)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), TourSamples::manualPdf(), QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput()).simplified().left(240);
}

// Lives as long as the tour: the window edits it in place.
GenerateAssistant &narration()
{
    static GenerateAssistant model;
    if (model.resourceList().isEmpty()) {
        model.setTotalPage(4);
        model.resetResourceList();
        QString error;
        const VoiceAttributes voice = VoiceAttributes::preferredVoice(VoiceAttributes::installedVoices());
        model.speakSpread(0, manualText(1), voice, &error);
        model.saveSpreadText(1, manualText(3));
    }
    return model;
}

// The narration window, the owner of the dialogs it opens.
std::unique_ptr<ManageRecordDelegate> narrationWindow()
{
    auto window = std::make_unique<ManageRecordDelegate>();
    window->setGenerateAssistant(&narration());
    window->move(0, 0);
    window->show();
    return window;
}

const TourStopRegistration narrationWindowStop(QStringLiteral("narration-window"),
                                               [] { return std::unique_ptr<QWidget>(narrationWindow()); });

const TourStopRegistration voiceChooser(QStringLiteral("voice-chooser"), [] {
    auto window = narrationWindow();
    auto *chooser = new EnginersInfoDelegate(window.get());
    chooser->setVoiceList(&window->voiceList());
    chooser->setSelectedIndex(VoiceAttributes::preferredIndex(window->voiceList()));
    chooser->setDemoString(manualText(1));
    chooser->loadVoices();
    chooser->show();
    return std::unique_ptr<QWidget>(std::move(window));
});

const TourStopRegistration pageTurnOptions(QStringLiteral("page-turn-options"), [] {
    auto window = narrationWindow();
    auto *options = new SpeechOptions(window.get());
    options->setSpeechOptions(&narration().speechOptions());
    options->loadDispViewInf();
    options->show();
    return std::unique_ptr<QWidget>(std::move(window));
});
// The main window's assistant tab with the shipped characters.
const TourStopRegistration assistantTab(QStringLiteral("main-window-assistant"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    MainTabView *tabs = delegate->mainWindow()->tabView();
    for (int index = 0; index < tabs->itemCount(); ++index)
        if (tabs->item(index)->identifier() == QLatin1String("assistant"))
            tabs->selectItem(index);
    return program;
});
} // namespace
