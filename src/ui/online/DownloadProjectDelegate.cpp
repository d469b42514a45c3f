/*
 * Shows a download in one window with three faces: progress, finished and failed. The owner
 * reports through setProcess, setMessage and the methods that end a download, while the buttons
 * mostly just emit signals and leave the work and the next face to the owner. The project name is
 * kept between faces, so a retry can show it again after resetViews, which returns the window to
 * its starting state.
 */
#include "ui/online/DownloadProjectDelegate.h"

#include "core/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QString downloadProjectText(const char *english)
{
    return loadAppText("DownloadProjectD-", english);
}

// Steps of the bar; a fraction is shown to a thousandth.
constexpr int barRange = 1000;

// The owner only supplies the style the icon is drawn from; it does not become the label's parent.
QLabel *picture(QStyle::StandardPixmap kind, const QWidget &owner)
{
    auto *label = new QLabel;
    label->setPixmap(owner.style()->standardIcon(kind).pixmap(48, 48));
    label->setAlignment(Qt::AlignTop);
    return label;
}

QPushButton *button(const QString &title, const char *name)
{
    auto *button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A face: picture on the left, content and a button row on the right.
QWidget *faceView(QLabel *image, QLayout *content, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    // The list runs from left to right, and its order also decides the focus: showFace picks the
    // last button, so the main action belongs at the end.
    for (QPushButton *button : buttons)
        row->addWidget(button);
    auto *column = new QVBoxLayout;
    column->addLayout(content);
    column->addStretch();
    column->addLayout(row);
    auto *widget = new QWidget;
    // Installing the layout on the widget is what gives the picture, the content and the buttons
    // their parent, so showFace can find the buttons as children of the face.
    auto *layout = new QHBoxLayout(widget);
    layout->addWidget(image);
    layout->addLayout(column, 1);
    return widget;
}
} // namespace

// Builds all three faces once; later calls only switch between them and change their texts.
DownloadProjectDelegate::DownloadProjectDelegate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("downloadProjectDelegate"));
    setWindowTitle(downloadProjectText("Download Project"));
    setMinimumWidth(460);

    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("lblTitle"));
    // One bold copy of the label's font serves the titles of all three faces.
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblComment"));
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("prgBar"));
    m_bar->setTextVisible(false);
    m_cancel = button(downloadProjectText("Cancel"), "btnCancel");
    auto *progress = new QVBoxLayout;
    progress->addWidget(m_title);
    progress->addWidget(m_message);
    progress->addWidget(m_bar);

    m_finishedTitle = new QLabel;
    m_finishedTitle->setObjectName(QStringLiteral("lblFinishedTitle"));
    m_finishedTitle->setFont(bold);
    m_finishedTitle->setWordWrap(true);
    auto *finished = new QVBoxLayout;
    finished->addWidget(m_finishedTitle);
    QPushButton *open = button(downloadProjectText("Open project"), "btnOpenProject");
    open->setDefault(true);
    QPushButton *save = button(downloadProjectText("Save local copy"), "btnSaveLocal");
    QPushButton *remove = button(downloadProjectText("Remove cache"), "btnRemoveCache");

    m_failedTitle = new QLabel;
    m_failedTitle->setObjectName(QStringLiteral("lblFailedTitle"));
    m_failedTitle->setFont(bold);
    m_failedTitle->setWordWrap(true);
    auto *failed = new QVBoxLayout;
    failed->addWidget(m_failedTitle);
    QPushButton *close = button(downloadProjectText("Close"), "btnClose");
    QPushButton *again = button(downloadProjectText("Try again"), "btnTryAgain");

    m_faces = new QStackedWidget;
    // The order of these pages must match the values of Face, because showFace and face convert
    // directly between the two.
    m_faces->addWidget(faceView(picture(QStyle::SP_ArrowDown, *this), progress, {m_cancel}));
    m_faces->addWidget(faceView(picture(QStyle::SP_DialogApplyButton, *this), finished, {remove, save, open}));
    m_faces->addWidget(faceView(picture(QStyle::SP_MessageBoxWarning, *this), failed, {close, again}));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_faces);

    // Cancelling does not close the window. The button is disabled so the signal goes out once,
    // until resetViews enables it again, and the bar turns to its busy look while the owner stops
    // the download.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false);
        m_bar->setRange(0, 0);
        emit cancelDownload();
    });
    connect(open, &QPushButton::clicked, this, &DownloadProjectDelegate::openProject);
    connect(save, &QPushButton::clicked, this, &DownloadProjectDelegate::saveProject);
    connect(remove, &QPushButton::clicked, this, &DownloadProjectDelegate::removeProject);
    connect(again, &QPushButton::clicked, this, &DownloadProjectDelegate::tryAgain);
    // Close is the one button that ends the dialog itself, with the rejected result.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resetViews();
}

// Call this before a new attempt: it also undoes what Cancel did to the button and the bar. With
// no project name yet, as during construction, the title stays as it is.
void DownloadProjectDelegate::resetViews()
{
    m_faces->setCurrentIndex(Progress);
    m_cancel->setEnabled(true);
    // A range of 0 to 0 makes the bar show activity without an amount, until setProcess gives it a
    // real range.
    m_bar->setRange(0, 0);
    m_bar->setValue(0);
    if (!m_projectName.isEmpty())
        setTitle(fillAppText(downloadProjectText("Download book \"%@\""), {m_projectName}));
}

void DownloadProjectDelegate::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString DownloadProjectDelegate::title() const
{
    return m_title->text();
}

void DownloadProjectDelegate::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString DownloadProjectDelegate::message() const
{
    return m_message->text();
}

// Takes a fraction from 0 to 1; values outside are clamped, so 1.2 fills the bar. The range is set
// on each call because resetViews and Cancel leave it at 0 to 0. The result is cut, not rounded:
// 0.4567 becomes step 456.
void DownloadProjectDelegate::setProcess(float value)
{
    m_bar->setRange(0, barRange);
    m_bar->setValue(int(std::clamp(value, 0.0f, 1.0f) * barRange));
}

// Reads the fraction back from the bar, so it has the bar's precision: 0.4567 returns as 0.456. In
// the busy state the maximum is 0, and the check avoids dividing by it.
float DownloadProjectDelegate::process() const
{
    return m_bar->maximum() > 0 ? float(m_bar->value()) / float(m_bar->maximum()) : 0.0f;
}

// Without a project name the finished title keeps its earlier text, but the face changes all the
// same.
void DownloadProjectDelegate::onEndProcess()
{
    if (!m_projectName.isEmpty())
        m_finishedTitle->setText(fillAppText(downloadProjectText("\"%@\" download completely!"), {m_projectName}));
    showFace(Finished);
}

// The name is stored as well as shown, so that resetViews can title the next attempt with it.
void DownloadProjectDelegate::showFailedWindow(const QString &name)
{
    m_projectName = name;
    m_failedTitle->setText(fillAppText(downloadProjectText("Failed to download \"%@\""), {name}));
    showFace(Failed);
}

// Uses the finished face for a book without reporting a completed download: the buttons are the
// same, only the title differs.
void DownloadProjectDelegate::showOperateWindow(const QString &name)
{
    m_projectName = name;
    m_finishedTitle->setText(fillAppText(downloadProjectText("book: \"%@\""), {name}));
    showFace(Finished);
}

// Only the current page is searched, so a button on a hidden face cannot get the focus. resetViews
// changes the page directly and leaves the focus alone.
void DownloadProjectDelegate::showFace(Face face)
{
    m_faces->setCurrentIndex(face);
    // The face's last button (Open project, Try again) takes the keyboard.
    const QList<QPushButton *> buttons = m_faces->currentWidget()->findChildren<QPushButton *>();
    if (!buttons.isEmpty())
        buttons.last()->setFocus();
}

DownloadProjectDelegate::Face DownloadProjectDelegate::face() const
{
    return Face(m_faces->currentIndex());
}
