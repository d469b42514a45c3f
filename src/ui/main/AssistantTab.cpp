/*
 * Connects the character panel with the book's narration model: applying a character, editing the
 * records, and importing or exporting the narration. The model and the page count are fetched
 * through functions at each use, so the tab follows whatever book they currently return. Panel
 * rows and the character list share one index, with row 0 standing for no character. Applying a
 * character and accepting the record window both end by generating the narration package.
 */
#include "ui/main/AssistantTab.h"

#include "core/AppStrings.h"
#include "core/TmplStyleItemModel.h"
#include "output/GenerateAssistant.h"
#include "ui/controls/AssistantSettingView.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/ManageRecordDelegate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QTimer>

namespace {
QString text(const char *english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + QLatin1String(english), QLatin1String(english));
}

// An existing path must be a writable directory. A missing one is created with its parents, so a
// successful check leaves the folder on disk.
bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.exists() ? info.isDir() && info.isWritable() : QDir().mkpath(folder);
}
} // namespace

AssistantTab::AssistantTab(std::function<std::shared_ptr<GenerateAssistant>()> model, std::function<int()> pageCount,
                           std::function<void()> markChanged, QObject *parent)
    : QObject(parent)
    , m_model(std::move(model))
    , m_pageCount(std::move(pageCount))
    , m_markChanged(std::move(markChanged))
    , m_assistantImageList(AssistantItem::assistantList())
    , m_view(new AssistantSettingView)
{
    m_view->setObjectName(QStringLiteral("assistantTab"));
    m_view->loadDispViewInf();
    QList<IKBTmplStyleItem> items;
    // Items are added in list order, so a panel row can be used directly as an index into
    // m_assistantImageList.
    for (const AssistantItem &item : std::as_const(m_assistantImageList))
        items.append(IKBTmplStyleItem(QImage(item.shotFilePath()), item.bgPath(), item.bgName()));
    m_view->itemModel()->setItems(items);
    m_view->lblMessage()->setText(text("Double-click a character to apply it."));
    connect(m_view->imageView(), &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { onPanelItemApply(index.row()); });
    // The delay lets the click handler return before the modal window opens. With this object as
    // the timer's context, the call is dropped if the tab is destroyed in the meantime.
    connect(m_view->btnRecordManage(), &QToolButton::clicked, this,
            [this] { QTimer::singleShot(100, this, &AssistantTab::openRecordManager); });
    connect(m_view->btnMore(), &QToolButton::clicked, this, [this] {
        // The menu opens at the button's top right corner, converted to screen coordinates.
        m_view->PopMenu()->popup(m_view->btnMore()->mapToGlobal(QPoint(m_view->btnMore()->width(), 0)));
    });
    connect(m_view->importAssistantAction(), &QAction::triggered, this, &AssistantTab::onImportAssistant);
    connect(m_view->exportAssistantAction(), &QAction::triggered, this, &AssistantTab::onExportAssistant);
    selectRow(0);
}

void AssistantTab::selectRow(int row)
{
    m_view->imageView()->setCurrentIndex(m_view->itemModel()->index(row, 0));
}

void AssistantTab::selectModelCharacter()
{
    // The character is matched by the last part of its folder path. cleanPath() drops a trailing
    // slash, with which fileName() would be empty.
    const QString folder = m_model()->assistantFilePath();
    const int index = AssistantItem::getAssistantIndex(m_assistantImageList, QFileInfo(QDir::cleanPath(folder)).fileName());
    // An empty folder or a character that is not found selects row 0.
    selectRow(folder.isEmpty() || index <= 0 ? 0 : index);
}

void AssistantTab::onPanelItemApply(int row)
{
    if (row < 0 || row >= m_assistantImageList.size())
        return;
    const std::shared_ptr<GenerateAssistant> model = m_model();
    // Row 0 is stored as an empty path, which selectModelCharacter() turns back into row 0.
    model->setAssistantFilePath(row == 0 ? QString() : m_assistantImageList.at(row).bgPath());
    // The work space is requested before the package is generated; the path has to be set before
    // both.
    model->ensureWorkSpace();
    m_markChanged();
    model->generateAssistantPackage();
}

void AssistantTab::openRecordManager()
{
    const std::shared_ptr<GenerateAssistant> model = m_model();
    // The page count goes into the model first, because fitsPageCount() takes no argument and has
    // to find it there.
    model->setTotalPage(m_pageCount());
    // The question comes up only when the count does not fit. Cancel leaves the list as it is, and
    // the window still opens.
    if (!model->fitsPageCount()
        && LogAlert::showOKCancelAlert(text("The book page have been changed!"), text("Press OK to change it.")))
        model->fitResourceListToPageCount();
    if (model->resourceList().isEmpty())
        model->resetResourceList();
    // The window gets a plain pointer; the local shared pointer keeps the model alive while exec()
    // runs, even if the book's model is replaced.
    ManageRecordDelegate window(m_view->window());
    window.setGenerateAssistant(model.get());
    if (window.exec() != QDialog::Accepted)
        return;
    const QString name = QFileInfo(QDir::cleanPath(model->assistantFilePath())).fileName();
    if (!model->assistantFilePath().isEmpty() && AssistantItem::getAssistantIndex(m_assistantImageList, name) > 0)
        m_markChanged();
    model->generateAssistantPackage();
}

// Only the last suffix counts: "story.ZAP" stays as it is, while "story.v2" becomes
// "story.v2.zap".
QString AssistantTab::zapPath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("zap"), Qt::CaseInsensitive) == 0
        ? path : path + QStringLiteral(".zap");
}

bool AssistantTab::importAssistantFrom(const QString &path)
{
    if (!m_model()->importAssistantFromFile(path)) {
        LogAlert::showOKAlert(text("Import assistant resource failed!"), QString());
        return false;
    }
    LogAlert::showOKAlert(text("Import assistant resource successfully!"), QString());
    // The import may have brought another character, so the panel is set again from the model.
    // After a failure the selection stays untouched.
    selectModelCharacter();
    return true;
}

bool AssistantTab::exportAssistantTo(const QString &path)
{
    // The folder is checked before anything is generated, so an unusable target ends the export
    // early with a message of its own.
    if (!isWritableFolder(QFileInfo(path).absolutePath())) {
        LogAlert::showOKAlert(text("The application can't export the assistant's data to the selected folder!"),
                              text("Please try the folder \"~/Documents/\"."));
        return false;
    }
    const std::shared_ptr<GenerateAssistant> model = m_model();
    // A book whose narration was never written yet has no package to export.
    if (!QFileInfo(model->assistantFolder()).isDir() && model->ensureWorkSpace())
        model->generateAssistantPackage();
    const bool exported = model->exportAssistantToFile(zapPath(path));
    LogAlert::showOKAlert(exported ? text("Export assistant resource successfully!")
                                   : text("Export assistant resource failed!"), QString());
    return exported;
}

void AssistantTab::onImportAssistant()
{
    const QString path = QFileDialog::getOpenFileName(m_view->window(), text("Import assistant resource"), QString(),
                                                      text("Assistant") + QStringLiteral(" (*.zap *.ZAP)"));
    // An empty path means the user cancelled the file dialog.
    if (!path.isEmpty())
        importAssistantFrom(path);
}

void AssistantTab::onExportAssistant()
{
    const QString path = QFileDialog::getSaveFileName(m_view->window(), text("Export Assistant file"), QString(),
                                                      text("Assistant") + QStringLiteral(" (*.zap)"));
    if (!path.isEmpty())
        exportAssistantTo(path);
}
