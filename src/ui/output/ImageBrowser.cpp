/*
 * Lists page images in a table and lets the user preview, remake or replace each one before
 * accepting the set. Image paths, thumbnail paths, thumbnails and messages belong together by row
 * number, and fillRow draws a row from them. Snapshots run on a worker thread begun by startJob;
 * its reports are queued to the window's thread, where showOutcome stores them, and jobEnded
 * releases the thread. A non-null m_job means a job is running and blocks OK, remaking and
 * replacing. setImages creates the rows, so it has to come before makeImages.
 */
#include "ui/output/ImageBrowser.h"

#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/ImageUtility.h"
#include "pages/PageSnapshotter.h"
#include "pages/ReviewThumbnail.h"
#include "platform/AppPaths.h"
#include "platform/TempFolders.h"
#include "ui/controls/SvImageCell.h"
#include "ui/controls/SvImageManageView.h"
#include "ui/controls/SvPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// These are the table's logical column numbers; buildWindow creates exactly three columns and
// labels them in this order.
enum Column { IndexColumn = 0, ImageColumn = 1, PageColumn = 2 };

QString imageBrowserText(const QString &key, const QString &english)
{
    return loadAppString(QStringLiteral("ImageBrowser-") + key, english);
}
} // namespace

// The workspace is chosen once here, holds the thumbnail files for the window's lifetime and is
// removed in the destructor.
ImageBrowser::ImageBrowser(QWidget *parent)
    : QDialog(parent)
    , m_workspace(AppUtility::forceTmpDiractory(AppPaths::appFolderName()))
    , m_tmpDir(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))
{
    setObjectName(QStringLiteral("ImageBrowser"));
    setWindowTitle(imageBrowserText(QStringLiteral("Title"), QStringLiteral("Page Images for Mobile")));
    buildWindow();
    addRowActions();
    resize(900, 680);
}

ImageBrowser::~ImageBrowser()
{
    // A picture chooser's end may still be on its way to this window.
    SvPanel::waitForEndHandlers(this);
    // The worker uses this object and writes thumbnails into the workspace, so it has to end
    // before the folder is removed and the members go.
    stopJob();
    TempFolders::removeMade(m_workspace);
}

void ImageBrowser::buildWindow()
{
    auto *intro = new QLabel(imageBrowserText(QStringLiteral("Intro"),
                                  QStringLiteral("These images become the pages of the mobile version. Open an "
                                                 "image to look at it, make it again, or replace it with a "
                                                 "picture of your own.")),
                             this);
    intro->setWordWrap(true);

    m_tableView = new QTableWidget(0, 3, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setHorizontalHeaderLabels({QStringLiteral("#"), imageBrowserText(QStringLiteral("Image"), QStringLiteral("Image")),
                                            imageBrowserText(QStringLiteral("Page"), QStringLiteral("Page"))});
    // An untranslated key is kept beside each translated label, so a column can be recognised
    // whatever the interface language is.
    m_tableView->horizontalHeaderItem(IndexColumn)->setData(Qt::UserRole, QStringLiteral("index"));
    m_tableView->horizontalHeaderItem(ImageColumn)->setData(Qt::UserRole, QStringLiteral("image"));
    m_tableView->horizontalHeaderItem(PageColumn)->setData(Qt::UserRole, QStringLiteral("page"));
    m_tableView->horizontalHeader()->setSectionsMovable(false);
    m_tableView->horizontalHeader()->setSectionResizeMode(IndexColumn, QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setSectionResizeMode(ImageColumn, QHeaderView::Fixed);
    m_tableView->horizontalHeader()->setSectionResizeMode(PageColumn, QHeaderView::Stretch);
    m_tableView->setColumnWidth(ImageColumn, 200);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setWordWrap(true);
    m_imageCell = new SvImageCell(m_tableView);
    // The row views fill only the image column; the others show their text.
    m_tableView->setItemDelegate(new QStyledItemDelegate(m_tableView));
    m_tableView->setItemDelegateForColumn(ImageColumn, m_imageCell);

    m_workLabel = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_btnStop = new QPushButton(imageBrowserText(QStringLiteral("Stop"), QStringLiteral("Stop")), this);
    connect(m_btnStop, &QPushButton::clicked, this, &ImageBrowser::stopJob);
    auto *work = new QHBoxLayout;
    work->addWidget(m_workLabel, 1);
    work->addWidget(m_progress, 1);
    work->addWidget(m_btnStop);

    m_btnCancel = new QPushButton(loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    m_btnOK = new QPushButton(loadAppString(QStringLiteral("OK"), QStringLiteral("OK")), this);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &ImageBrowser::onOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &ImageBrowser::onCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(work);
    layout->addLayout(buttons);
    // This starts with the progress line hidden. It has to come after the buttons and labels are
    // created, because setWorking uses them without a null check.
    setWorking(false);
}

void ImageBrowser::addRowActions()
{
    // The keys act on the selected row, like the row's buttons.
    const struct
    {
        QString key;
        QString english;
        QKeySequence shortcut;
        void (ImageBrowser::*action)(int);
    } actions[] = {
        {QStringLiteral("OpenImage"), QStringLiteral("Open Image"), QKeySequence(Qt::Key_Space), &ImageBrowser::onPreViewImage},
        {QStringLiteral("MakeAgain"), QStringLiteral("Make Again"), QKeySequence(Qt::CTRL | Qt::Key_R), &ImageBrowser::onRetryImage},
        {QStringLiteral("Replace"), QStringLiteral("Replace..."), QKeySequence(Qt::CTRL | Qt::Key_O), &ImageBrowser::onReplaceImage},
    };
    for (const auto &entry : actions) {
        auto *action = new QAction(imageBrowserText(entry.key, entry.english), m_tableView);
        action->setShortcut(entry.shortcut);
        // The shortcuts work while the table or a widget inside it has the focus, so Space pressed
        // on the dialog's own buttons keeps its usual meaning.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The row is looked up when the action fires, not when it is connected. With no current
        // row it is -1, which the row actions refuse. The method pointer is copied because the
        // array ends with this function.
        connect(action, &QAction::triggered, this, [this, method = entry.action] { (this->*method)(currentRow()); });
        m_tableView->addAction(action);
    }
    m_tableView->setContextMenuPolicy(Qt::ActionsContextMenu);
}

int ImageBrowser::currentRow() const
{
    return m_tableView->currentRow();
}

// The sources supply page names and drawing input but no rows: the row count follows the image
// list. Sources and images can therefore be set in either order, as both calls refill the table.
void ImageBrowser::setSWFs(const QList<PageSnapshotSource> &sources)
{
    m_swfsList = sources;
    reloadTable();
}

// Thumbnails and messages are keyed by row number, so those of the previous list are dropped
// before the new rows are filled.
void ImageBrowser::setImages(const QStringList &images)
{
    m_imagesList = images;
    m_iconsList.clear();
    m_thumbnails.clear();
    m_messages.clear();
    for (int row = 0; row < images.size(); ++row) {
        m_iconsList.append(iconPathOf(images.at(row)));
        // An image that does not exist yet gets no thumbnail entry, and fillRow then leaves its
        // picture empty.
        if (QFileInfo::exists(images.at(row)))
            m_thumbnails.insert(row, ReviewThumbnail::writeOfFile(images.at(row), m_iconsList.last()));
    }
    reloadTable();
}

// The thumbnail keeps the image's file name: /a/p1.jpg becomes p1.jpg in the workspace. Images
// that share a file name would share a thumbnail file, so names have to differ within the list.
QString ImageBrowser::iconPathOf(const QString &image) const
{
    return QDir(m_workspace).filePath(QFileInfo(image).fileName());
}

void ImageBrowser::reloadTable()
{
    const int rows = int(m_iconsList.size());
    if (m_tableView->rowCount() != rows)
        m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        fillRow(row);
}

// Can be called again for a row at any time on the window's thread. setItem deletes the item it
// replaces, so the text cells are simply made anew, while the image cell's view is kept.
void ImageBrowser::fillRow(int row)
{
    auto *index = new QTableWidgetItem(QString::asprintf("%i", row + 1));
    index->setTextAlignment(Qt::AlignCenter);
    m_tableView->setItem(row, IndexColumn, index);

    // There may be fewer sources than images; the extra rows show an empty page name.
    QString page = row < m_swfsList.size() ? m_swfsList.at(row).displayName() : QString();
    const QString message = m_messages.value(row);
    if (!message.isEmpty())
        page += QStringLiteral("\n") + message;
    auto *pageItem = new QTableWidgetItem(page);
    pageItem->setToolTip(page);
    if (!message.isEmpty())
        pageItem->setForeground(QColor(176, 0, 32));
    m_tableView->setItem(row, PageColumn, pageItem);

    const QModelIndex cell = m_tableView->model()->index(row, ImageColumn);
    // The view is made on the first fill and reused afterwards, so its signals are connected once.
    // A second connection would run each action twice.
    auto *view = qobject_cast<SvImageManageView *>(m_imageCell->manageView(cell));
    if (!view) {
        view = new SvImageManageView;
        view->setRowIndex(row);
        connect(view, &SvImageManageView::previewRequested, this, &ImageBrowser::onPreViewImage);
        connect(view, &SvImageManageView::retryRequested, this, &ImageBrowser::onRetryImage);
        connect(view, &SvImageManageView::replaceRequested, this, &ImageBrowser::onReplaceImage);
        m_imageCell->setManageView(cell, view);
    }
    const QImage thumbnail = m_thumbnails.value(row);
    if (thumbnail.isNull())
        view->imageView()->clear();
    else
        view->setImage(thumbnail);
    // Rows are refilled while a job runs, so the buttons follow the current state here too.
    // Enabling them unconditionally would undo what setWorking did.
    view->btnRetry()->setEnabled(!isWorking());
    view->btnReplace()->setEnabled(!isWorking());
}

SvImageManageView *ImageBrowser::manageView(int row) const
{
    return qobject_cast<SvImageManageView *>(m_imageCell->manageView(m_tableView->model()->index(row, ImageColumn)));
}

void ImageBrowser::makeImages()
{
    if (isWorking())
        return;
    // The worker gets its own copies of the lists and the size, so the window may change its
    // members during the job. The stop flag is the member it shares with the window.
    const QList<PageSnapshotSource> sources = m_swfsList;
    const QStringList images = m_imagesList;
    const QStringList icons = m_iconsList;
    const QSize size = snapshotSize();
    // The bar's range follows the shorter list: 12 sources and 10 images give 0 to 10.
    const int count = int(std::min(sources.size(), images.size()));
    startJob(imageBrowserText(QStringLiteral("Making"), QStringLiteral("Making the page images...")), count,
             [this, sources, images, icons, size](const auto &report) {
                 PageSnapshotter::snapAll(sources, images, size.width(), size.height(), &m_stop,
                                          [&](int row, const PageSnapshotter::Result &result, int done) {
                                              // The thumbnail is made on the worker, which keeps
                                              // image decoding off the window's thread. A page
                                              // that was not written reports a null thumbnail, and
                                              // its row is then shown without a picture.
                                              const QImage thumbnail = result.written
                                                  ? ReviewThumbnail::writeOfFile(images.at(row), icons.at(row))
                                                  : QImage();
                                              report({row, result.message, thumbnail}, done);
                                          });
             });
}

// Allowed while a job runs, since it only hands the file to its default program.
void ImageBrowser::onPreViewImage(int row)
{
    if (!isRowOfImages(row))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_imagesList.at(row)));
}

void ImageBrowser::onRetryImage(int row)
{
    // Remaking needs a source as well as an image, so a row beyond the source list is refused.
    if (isWorking() || !isRowOfImages(row) || row >= m_swfsList.size())
        return;
    const PageSnapshotSource source = m_swfsList.at(row);
    const QString image = m_imagesList.at(row);
    const QString icon = m_iconsList.at(row);
    const QSize size = snapshotSize();
    // A total of 0 gives the progress bar the range 0 to 0, which Qt draws as a busy indicator;
    // one snapshot has no steps to count. The label counts pages from 1, so row 0 is page 1.
    startJob(imageBrowserText(QStringLiteral("MakingAgain"), QStringLiteral("Making the image of page %1 again...")).arg(row + 1), 0,
             [source, image, icon, size, row](const auto &report) {
                 const PageSnapshotter::Result result
                     = PageSnapshotter::singleSnap(source, image, size.width(), size.height());
                 // A failed snapshot leaves the image as it was; the thumbnail shows that.
                 report({row, result.message, ReviewThumbnail::writeOfFile(image, icon)}, 1);
             });
}

void ImageBrowser::onReplaceImage(int row)
{
    if (isWorking() || !isRowOfImages(row))
        return;
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setCanChooseFiles(true);
    panel.setTitle(loadAppString(QStringLiteral("Load A Image file"), QStringLiteral("Load A Image file")));
    panel.setDirectory(m_tmpDir);
    panel.setTypes({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                    QStringLiteral("bmp"), QStringLiteral("tiff")});
    panel.setOwer(this);
    // The chooser ends on a thread of its own; the files are touched on ours.
    panel.setEndPanelSelector([this, row](const SvPanelResult &result) {
        // No path means that nothing was chosen, and the row stays as it is.
        if (result.paths.isEmpty())
            return;
        // The queued call runs in this window's event loop, and Qt drops it if the window is
        // destroyed first. The path is copied because the result belongs to the chooser's handler.
        QMetaObject::invokeMethod(
            this, [this, row, picture = result.paths.first()] { replaceFinished(row, picture); },
            Qt::QueuedConnection);
    });
    panel.runModel();
}

QSize ImageBrowser::snapshotSize() const
{
    // Snapshots are made at whole pixels.
    return {int(m_pageWidth), int(m_pageHeight)};
}

// Keeps the picture's proportions and fits one side to the page. With a page of 1080 by 1440, a
// picture of 2000 by 1000 has aspect 2 and becomes 2880 by 1440; one of 1000 by 2000 has aspect
// 0.5 and becomes 1080 by 2160. A square takes the first case and becomes 1440 by 1440.
QSize ImageBrowser::replacementSize(const QSize &picture, float pageWidth, float pageHeight)
{
    // An empty size would divide by zero below; it yields an invalid size instead.
    if (picture.isEmpty())
        return {};
    const qreal aspect = qreal(picture.width()) / picture.height();
    const QSizeF size = aspect >= 1 ? QSizeF(aspect * pageHeight, pageHeight) : QSizeF(pageWidth, pageWidth / aspect);
    return size.toSize();
}

void ImageBrowser::replaceFinished(int row, const QString &picturePath)
{
    // Checked again because the call arrives queued: since the picture was chosen, a job may have
    // started or the list may have become shorter.
    if (isWorking() || !isRowOfImages(row))
        return;
    QImageReader reader(picturePath);
    // Applies the orientation stored in the picture, so a photo taken upright is measured and
    // drawn upright. Without it, width and height could be swapped in the size calculation.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // The row gains a message but keeps its image file and thumbnail.
        m_messages.insert(row, imageBrowserText(QStringLiteral("Unreadable"), QStringLiteral("The picture %1 could not be read."))
                                   .arg(QFileInfo(picturePath).fileName()));
        fillRow(row);
        return;
    }
    const QString image = m_imagesList.at(row);
    const QImage redrawn
        = ImageUtility::resizeImage(picture, replacementSize(picture.size(), m_pageWidth, m_pageHeight));
    // The format follows the suffix of the page image, not of the chosen picture: a PNG chosen for
    // page1.jpg is written as jpg. The path therefore stays valid for whoever holds the image
    // list.
    if (!ImageUtility::writeToURL(image, QFileInfo(image).suffix().toLower(), redrawn, kCompression)) {
        m_messages.insert(row,
                          imageBrowserText(QStringLiteral("WriteFailed"), QStringLiteral("The page image could not be written.")));
        fillRow(row);
        return;
    }
    // A success clears the message left by an earlier failed attempt on this row.
    m_messages.remove(row);
    m_thumbnails.insert(row, ReviewThumbnail::write(redrawn, m_iconsList.at(row)));
    fillRow(row);
}

// Callers check isWorking first: m_job is overwritten here, so a running thread would be lost.
void ImageBrowser::startJob(const QString &label, int total, const Job &job)
{
    // stopJob leaves the flag set, so it has to be cleared before the new thread starts, or the
    // new job would see a stop request at once.
    m_stop.set(false);
    m_workLabel->setText(label);
    m_progress->setRange(0, total);
    m_progress->setValue(0);
    // The job is captured by value because the reference ends with this call while the thread goes
    // on. Its reports are posted to the window, since widgets may be touched only on the window's
    // thread.
    m_job = QThread::create([this, job] {
        job([this](const PageOutcome &outcome, int done) {
            QMetaObject::invokeMethod(this, [this, outcome, done] { showOutcome(outcome, done); },
                                      Qt::QueuedConnection);
        });
    });
    // The receiver lives on the window's thread, so this call is queued behind the outcomes
    // already posted and the last rows are filled before the job counts as ended.
    connect(m_job, &QThread::finished, this, &ImageBrowser::jobEnded);
    setWorking(true);
    m_job->start();
}

// Runs on the window's thread. If the reports arrive as 5 and then 3, the bar stays at 5, yet both
// rows are updated.
void ImageBrowser::showOutcome(const PageOutcome &outcome, int done)
{
    // Workers report in any order: the bar only moves forward.
    if (m_progress->maximum() > 0)
        m_progress->setValue(std::max(m_progress->value(), done));
    if (outcome.message.isEmpty())
        m_messages.remove(outcome.row);
    else
        m_messages.insert(outcome.row, outcome.message);
    m_thumbnails.insert(outcome.row, outcome.thumbnail);
    // The table may have become shorter during the job; a row that is gone is not drawn.
    if (outcome.row < m_tableView->rowCount())
        fillRow(outcome.row);
}

// Reached from the thread's finished signal and from stopJob. Whichever comes second finds m_job
// null and returns, so workFinished is emitted once for each job.
void ImageBrowser::jobEnded()
{
    if (!m_job)
        return;
    // The finished signal is sent shortly before the thread has really ended, and deleting a
    // QThread that still runs aborts the program.
    m_job->wait();
    delete m_job;
    m_job = nullptr;
    setWorking(false);
    emit workFinished();
}

// Blocks the window until the worker returns. The batch is given the stop flag, but a single
// remake is not, so that one runs to its end.
void ImageBrowser::stopJob()
{
    if (!m_job)
        return;
    m_stop.set(true);
    m_job->wait();
    // What the job reported before it ended is still queued: show it now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The calls just delivered can include the queued finished signal, in which case the job is
    // already released and this does nothing. Draining the queue also keeps an old end signal from
    // closing a later job.
    jobEnded();
}

// Only adjusts the controls; the state itself is m_job. Cancel stays enabled during a job because
// its handler stops the job first.
void ImageBrowser::setWorking(bool working)
{
    m_workLabel->setVisible(working);
    m_progress->setVisible(working);
    m_btnStop->setVisible(working);
    m_btnOK->setEnabled(!working);
    for (int row = 0; row < m_tableView->rowCount(); ++row) {
        // A row that has not been filled yet has no view.
        if (SvImageManageView *view = manageView(row)) {
            view->btnRetry()->setEnabled(!working);
            view->btnReplace()->setEnabled(!working);
        }
    }
}

void ImageBrowser::onOK()
{
    if (isWorking())
        return;
    m_closeMode = 1;
    done(m_closeMode);
}

void ImageBrowser::onCancel()
{
    // The worker has to end before the dialog closes, or it would go on changing image files after
    // the caller has its answer.
    stopJob();
    m_closeMode = 0;
    done(m_closeMode);
}

// Escape and the window's close button arrive here, so they stop a running job just as Cancel
// does.
void ImageBrowser::reject()
{
    onCancel();
}
