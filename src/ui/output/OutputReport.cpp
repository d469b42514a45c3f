/*
 * Tells the user where the published book was written and offers the next steps. Viewing and
 * showing go to the desktop object and leave the dialog open, while the upload and close buttons
 * store a follow-up number and end it. The dialog uploads nothing itself: its opener reads the
 * number afterwards and acts on it.
 */
#include "ui/output/OutputReport.h"

#include "core/AppStrings.h"
#include "ui/output/DesktopFileManager.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QString outputReportText(const char *english)
{
    return loadAppText("OutputReport-", english);
}

// Auto-default is turned off because a focused auto-default button in a dialog takes over the
// Enter key; this way Enter stays with the button set as default.
QPushButton *makeButton(const QString &title, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}
} // namespace

// A null desktop selects the shared system one. The pointer is not owned, so an object passed in
// has to outlive the dialog.
OutputReport::OutputReport(const QString &fileName, QWidget *parent, DesktopFileManager *desktop)
    : QDialog(parent)
    , m_outputFileName(fileName)
    , m_desktop(desktop ? desktop : &DesktopFileManager::system())
{
    setObjectName(QStringLiteral("outputReport"));
    setWindowTitle(outputReportText("Publish Finished"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(outputReportText("The book has been published successfully."), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    texts->addWidget(heading);
    m_lblFileName = new QLabel(QDir::toNativeSeparators(fileName), this);
    m_lblFileName->setObjectName(QStringLiteral("lblFileName"));
    m_lblFileName->setWordWrap(true);
    m_lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texts->addWidget(m_lblFileName);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    auto *buttons = new QHBoxLayout;
    m_btnViewBook = makeButton(outputReportText("View Book"), "btnViewBook", this);
    m_btnOpenFolder = makeButton(outputReportText("Show in Folder"), "btnOpenFolder", this);
    m_btnUploadOnline = makeButton(outputReportText("Upload Online"), "btnUploadOnline", this);
    m_btnFTPUpload = makeButton(outputReportText("Upload by FTP"), "btnFTPUpload", this);
    m_btnClose = makeButton(outputReportText("Close"), "btnClose", this);
    m_btnClose->setDefault(true);
    for (QPushButton *button : {m_btnViewBook, m_btnOpenFolder, m_btnUploadOnline, m_btnFTPUpload})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);
    // The upload buttons stay hidden until the opener says that uploads are available.
    setUploadsAvailable(false);

    connect(m_btnViewBook, &QPushButton::clicked, this, &OutputReport::onViewBook);
    connect(m_btnOpenFolder, &QPushButton::clicked, this, &OutputReport::onOpenFolder);
    connect(m_btnUploadOnline, &QPushButton::clicked, this, [this] { closeWith(OnlineUpload); });
    connect(m_btnFTPUpload, &QPushButton::clicked, this, [this] { closeWith(FtpUpload); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { closeWith(NoFollowUp); });
    setMinimumWidth(520);
}

void OutputReport::setOutputType(int type)
{
    m_outputType = type;
    // The executable cannot run here; kinds 2, 4 and 5 write no single book.
    m_btnViewBook->setEnabled(type != 2 && type != 3 && type != 5);
}

void OutputReport::setUploadsAvailable(bool available)
{
    m_btnUploadOnline->setVisible(available);
    m_btnFTPUpload->setVisible(available);
}

// Only html and app outputs are opened; others are shown in their folder. The suffix is compared
// in lower case, so Book.HTML opens while book.zip is selected in its folder.
void OutputReport::onViewBook()
{
    const QString extension = QFileInfo(m_outputFileName).suffix().toLower();
    if (extension == QLatin1String("html") || extension == QLatin1String("app"))
        m_desktop->openFile(m_outputFileName);
    else
        m_desktop->showItem(m_outputFileName);
}

void OutputReport::onOpenFolder()
{
    m_desktop->showItem(m_outputFileName);
}

// The number is stored before accept ends the dialog, so the opener finds it set. Close is
// accepted as well, so the result code does not tell the choices apart. Escape rejects the dialog
// and leaves NoFollowUp.
void OutputReport::closeWith(int followUp)
{
    m_openPanelNumber = followUp;
    accept();
}
