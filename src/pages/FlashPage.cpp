/*
 * Holds the base page record and the shared means of creating page files. pageForFile() picks the
 * class by file suffix alone, and reservePageFile() claims names in the one temporary folder that
 * all pages share.
 */
#include "pages/FlashPage.h"

#include "core/AppUtility.h"
#include "pages/FlashPageImage.h"
#include "pages/PageFileName.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {
// Gives up claiming a name after this many taken ones: the folder is not usable.
constexpr int kMaxNameAttempts = 1000;
} // namespace

FlashPage::FlashPage(const QString &pageFilePath, int pageIndex)
    : m_pageFilePath(pageFilePath), m_pageIndex(pageIndex)
{
}

FlashPage::~FlashPage() = default;

FlashPageRef FlashPage::pageForFile(const QString &path, int pageIndex)
{
    if (isSWFFile(path))
        return std::make_shared<FlashPage>(path, pageIndex);
    return std::make_shared<FlashPageImage>(path, pageIndex);
}

bool FlashPage::isSWFFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
}

// Names its own class, so a subclass has to override it or its copies become plain FlashPage
// records.
FlashPageRef FlashPage::pageCopyAs() const
{
    return std::make_shared<FlashPage>(m_pageFilePath, m_pageIndex);
}

// derivePages() counts this null as a failed page.
FlashPageRef FlashPage::resizedCopyInBox(int, int)
{
    return nullptr;
}

QString FlashPage::pageTempFolder()
{
    static std::mutex mutex;
    static QString folder;
    // Held while the folder is made, so that two threads cannot make one each. After a failure
    // `folder` stays empty and the next call tries again.
    std::lock_guard lock(mutex);
    if (folder.isEmpty())
        folder = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    return folder;
}

QString FlashPage::reservePageFile(int &counter)
{
    const QString folder = pageTempFolder();
    if (folder.isEmpty())
        return {};
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt, ++counter) {
        const QString path = PageFileName::uniqueJpg(folder, counter);
        QFile file(path);
        // NewOnly tests and creates in one step, so two threads cannot claim one name. If the
        // names for 0 and 1 are taken, the name for 2 is returned and `counter` ends at 3.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ++counter;
            return path;
        }
        // The name was not taken, so opening failed for another reason and further names would not
        // help.
        if (!file.exists())
            return {};
    }
    return {};
}
