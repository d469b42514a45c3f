/*
 * Turns the stored settings into a QFileDialog and shows it without blocking. The open and save
 * variants both go through one shared builder and then add only their file mode or suffix. When
 * the dialog is accepted, its choice is copied into a plain result on the main thread, a handler
 * is chosen for the owner, and that handler is started on a tracked thread. A choice left with no
 * paths starts nothing.
 */
#include "ui/controls/SvPanel.h"

#include "platform/AppPaths.h"
#include "ui/controls/SvOpenPanelOwner.h"
#include "ui/controls/SvPanelFileTypes.h"
#include "ui/controls/SvSavePanelOwner.h"
#include "ui/controls/TrackedThreads.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {
// The choice a confirmed panel hands on. Open panels drop files of types
// the panel does not allow (a name typed into the field bypasses the filter).
SvPanelResult resultOf(const QFileDialog &panel, bool open, const SvPanelFileTypes &fileTypes)
{
    SvPanelResult result;
    result.isOpenPanel = open;
    result.directory = panel.directory().absolutePath();
    for (const QString &path : panel.selectedFiles()) {
        // Folders pass whatever the type list says. With only "pdf" allowed, a typed "notes.txt"
        // is dropped; if nothing else was chosen, `paths` stays empty and no handler starts. Save
        // panels keep every path.
        if (!open || QFileInfo(path).isDir() || fileTypes.allows(path))
            result.paths.append(path);
    }
    return result;
}

void addMessageLine(QFileDialog &panel, const QString &message)
{
    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    if (!grid)
        return;
    auto *label = new QLabel(message, &panel);
    label->setWordWrap(true);
    // rowCount() is the first row past the existing ones, so the line lands below them and spans
    // all columns.
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

SvPanel::SvPanel() = default;

QFileDialog *SvPanel::runModel()
{
    QFileDialog *panel = m_isOpenPanel ? startOpenPanel() : startSavePanel();
    panel->open();
    return panel;
}

void SvPanel::waitForEndHandlers(const QObject *owner)
{
    TrackedThreads::shared().waitFor(owner);
}

QFileDialog *SvPanel::startOpenPanel()
{
    QFileDialog *panel = makePanel(true);
    // Choosing directories takes precedence: allowsMultipleSelection is not looked at in this
    // branch.
    if (m_canChooseDirectories) {
        panel->setFileMode(QFileDialog::Directory);
        panel->setOption(QFileDialog::ShowDirsOnly, !m_canChooseFiles);
    } else {
        panel->setFileMode(m_allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    return panel;
}

QFileDialog *SvPanel::startSavePanel()
{
    QFileDialog *panel = makePanel(false);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setDefaultSuffix(SvPanelFileTypes(m_panelTypes, m_allowsOtherFileTypes).defaultSuffix());
    return panel;
}

QString SvPanel::startFolder() const
{
    if (!m_directory.isEmpty() && QFileInfo(m_directory).isDir())
        return QDir::cleanPath(QFileInfo(m_directory).absoluteFilePath());
    return QDir::cleanPath(AppPaths::documentsFolder());
}

QFileDialog *SvPanel::makePanel(bool open)
{
    auto *panel = new QFileDialog(m_ower ? m_ower->window() : nullptr);
    panel->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Has to come before addMessageLine(): the message goes into the dialog's own Qt layout, which
    // a native dialog does not offer.
    if (!m_message.isEmpty())
        panel->setOption(QFileDialog::DontUseNativeDialog);

    const SvPanelFileTypes fileTypes(m_panelTypes, m_allowsOtherFileTypes);
    panel->setNameFilters(fileTypes.nameFilters());
    if (!m_title.isEmpty())
        panel->setWindowTitle(m_title);
    if (!m_prompt.isEmpty())
        panel->setLabelText(QFileDialog::Accept, m_prompt);
    if (!m_nameFieldLabel.isEmpty())
        panel->setLabelText(QFileDialog::FileName, m_nameFieldLabel);
    if (!m_message.isEmpty())
        addMessageLine(*panel, m_message);
    panel->setDirectory(startFolder());
    if (!m_nameFieldStringValue.isEmpty())
        panel->selectFile(m_nameFieldStringValue);

    // The running panel keeps its own copy of what the end needs, so this
    // object may go before the user answers.
    QObject::connect(panel, &QDialog::finished, panel,
                     [panel, open, fileTypes, owner = m_ower, selector = m_endPanelSelector](int code) {
                         // Deferred, because the dialog is still emitting finished() and is read
                         // again below.
                         panel->deleteLater();
                         // `owner` is a QPointer captured by value, so it reads null here if the
                         // widget was destroyed while the panel was open.
                         if (code != QDialog::Accepted || !owner)
                             return;
                         const SvPanelResult result = resultOf(*panel, open, fileTypes);
                         if (result.paths.isEmpty())
                             return;
                         if (std::function<void()> work = endHandler(owner, selector, result))
                             TrackedThreads::shared().start(std::move(work), owner);
                     });
    return panel;
}

std::function<void()> SvPanel::endHandler(QWidget *owner, const EndPanelSelector &selector, const SvPanelResult &result)
{
    if (selector)
        return [selector, result] { selector(result); };
    if (result.isOpenPanel) {
        // QWidget and the owner interface are unrelated types, so this casts across the owner's
        // actual class and gives null when it does not implement the interface. The closure copies
        // the result but holds only a raw pointer to the owner.
        if (auto *taker = dynamic_cast<SvOpenPanelOwner *>(owner))
            return [taker, result] { taker->endOpenPanel(result); };
    } else if (auto *taker = dynamic_cast<SvSavePanelOwner *>(owner)) {
        return [taker, result] { taker->endSavePanel(result); };
    }
    return {};
}
