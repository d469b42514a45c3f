/*
 * Runs one review of redrawn phone page images from start to result. start() makes a workspace
 * folder, gives an ImageBrowser the page sources, target paths and image size, opens it and
 * returns while it is still open; onReviewed() then collects the image paths, drops the dialog and
 * emits finished(). m_browser marks a review as open, and m_workspace is set just while its folder
 * may still have to be removed.
 */
#include "ui/main/MobileFilesCheck.h"

#include "book/FlashTemplate.h"
#include "core/AppSettings.h"
#include "core/AppUtility.h"
#include "core/ImageUtility.h"
#include "pages/FlashPageImage.h"
#include "pages/PageSnapshotSource.h"
#include "pages/PageSnapshotter.h"
#include "platform/AppPaths.h"
#include "platform/TempFolders.h"

#include <QWidget>

MobileFilesCheck::MobileFilesCheck(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

MobileFilesCheck::~MobileFilesCheck()
{
    delete m_browser;
    if (!m_workspace.isEmpty())
        TempFolders::removeMade(m_workspace);
}

bool MobileFilesCheck::isOutOfStep(const FlashPageSource &source)
{
    // Only the counts are compared: 12 pages with 12 phone pages are in step whatever the images
    // show, and a book without pages never needs a review.
    return !source.pages().isEmpty() && source.phonePages().size() != source.pages().size();
}

QSize MobileFilesCheck::imageSize(const FlashTemplate &flashTemplate)
{
    const QSizeF page(flashTemplate.valueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("1080")).toDouble(),
                      flashTemplate.valueOfProperty(QStringLiteral("pageHeight"), QStringLiteral("1440")).toDouble());
    const int dpi = ImageUtility::getImageDPIByLevel(AppSettings::shareInstance().importQualityLevel());
    return PageSnapshotter::phonePageSize(page, 10 * dpi);
}

bool MobileFilesCheck::start(const FlashPageSource &source, const FlashTemplate &flashTemplate)
{
    if (m_browser || !isOutOfStep(source))
        return false;
    m_workspace = AppUtility::forceTmpDiractory(AppPaths::appFolderName() + QStringLiteral("/phone-pages"));
    if (m_workspace.isEmpty())
        return false;
    const QList<PageSnapshotSource> sources = PageSnapshotSource::ofPageSource(source);
    const QSize size = imageSize(flashTemplate);

    m_browser = new ImageBrowser(m_window);
    m_browser->setWindowModality(Qt::WindowModal);
    m_browser->setSWFs(sources);
    m_browser->setImages(PageSnapshotter::batchImagePaths(m_workspace, int(sources.size())));
    m_browser->setPageWidth(float(size.width()));
    m_browser->setPageHeight(float(size.height()));
    // Connected before open(), so that the end of the review cannot be missed.
    connect(m_browser, &QDialog::finished, this, &MobileFilesCheck::onReviewed);
    m_browser->open();
    m_browser->makeImages();
    return true;
}

void MobileFilesCheck::onReviewed(int code)
{
    // The paths have to be read while m_browser still points at the dialog. Clearing it and
    // m_workspace before the signal lets a slot call start() again.
    const QStringList images = m_browser->imagesList();
    // It is still in its own finished signal.
    m_browser->deleteLater();
    m_browser.clear();
    const bool accepted = code == 1;
    // Accepted images are the book's: their folder stays for this run.
    if (!accepted)
        TempFolders::removeMade(m_workspace);
    // Forgetting the folder also keeps the destructor from removing accepted images.
    m_workspace.clear();
    emit finished(accepted, accepted ? images : QStringList());
}

void MobileFilesCheck::usePhoneImages(FlashPageSource &source, const QStringList &images)
{
    FlashPageList &phonePages = source.phonePages();
    phonePages.clear();
    for (int index = 0; index < images.size(); ++index)
        phonePages.append(std::make_shared<FlashPageImage>(images.at(index), index + 1));
}
