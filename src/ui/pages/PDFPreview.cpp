/*
 * Shows one page of a PDF at a time, with buttons, keys and a number field to move through it.
 * Each move ends in requestPicture(), which hands the page and the pixel size to the painter; the
 * picture comes back later through the pageDrawn signal. Pages count from 1 and 0 stands for none:
 * m_currentPage is the page asked for, m_displayedPage the one whose picture is up. The two differ
 * while a drawing is under way, so onPageDrawn() checks that the answer still fits. refreshView()
 * has to succeed before any move has an effect.
 */
#include "ui/pages/PDFPreview.h"

#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "pages/PdfPagePainter.h"
#include "ui/controls/AppIcon.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The English text is part of the key, as in "PDFPreview-Next Page", so rewording a text here also
// changes the key it is looked up by.
QString pdfPreviewLocalised(const QString &english)
{
    return loadAppString(QStringLiteral("PDFPreview-") + english, english);
}

constexpr int kButtonIconSide = 16;
// Room for five digits in the page field.
constexpr int kPageFieldChars = 5;
constexpr int kRedrawPauseMs = 120;
// A page picture stays readable down to this size.
constexpr QSize kMinimumPageArea(200, 260);
} // namespace

PDFPreview::PDFPreview(QWidget *parent)
    : QWidget(parent)
    , m_pageView(new QLabel(this))
    , m_pageField(new QLineEdit(this))
    , m_pageCountLabel(new QLabel(this))
    , m_painter(new PdfPagePainter(this))
    , m_redraw(new QTimer(this))
    , m_placeholder(pdfPreviewLocalised(QStringLiteral("No PDF to preview")))
{
    m_pageView->setObjectName(QStringLiteral("pdfView"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_pageView->setWordWrap(true);
    m_pageView->setFrameShape(QFrame::StyledPanel);
    // The role only shows because the label fills its own background; by default a child widget
    // lets its parent's show through.
    m_pageView->setBackgroundRole(QPalette::Mid);
    m_pageView->setAutoFillBackground(true);
    // The picture follows the pane's size, never the other way round.
    m_pageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // With the size hint ignored, this minimum is what keeps the layout from squeezing the page
    // away.
    m_pageView->setMinimumSize(kMinimumPageArea);
    m_pageView->installEventFilter(this);
    m_pageView->setToolTip(pdfPreviewLocalised(QStringLiteral("Double-click to open the PDF with the default viewer")));

    m_btnFirst = makeButton("btnFirst", "PreviewFirst", pdfPreviewLocalised(QStringLiteral("First Page")),
                            &PDFPreview::onGotoFirstPage);
    m_btnPrevious = makeButton("btnPrevious", "PreviewPrevious", pdfPreviewLocalised(QStringLiteral("Previous Page")),
                               &PDFPreview::onGotoPreviousPage);
    m_btnNext =
        makeButton("btnNext", "PreviewNext", pdfPreviewLocalised(QStringLiteral("Next Page")), &PDFPreview::onGotoNextPage);
    m_btnLast =
        makeButton("btnLast", "PreviewLast", pdfPreviewLocalised(QStringLiteral("Last Page")), &PDFPreview::onGotoLastPage);
    m_btnOpen = makeButton("btnOpen", "import", pdfPreviewLocalised(QStringLiteral("Open PDF with default viewer")),
                           &PDFPreview::onOpenPDFFile);
    m_btnOpen->setText(m_btnOpen->toolTip());
    m_btnOpen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *pageTip = new QLabel(pdfPreviewLocalised(QStringLiteral("Page:")), this);
    pageTip->setObjectName(QStringLiteral("lblPageTip"));
    pageTip->setBuddy(m_pageField);
    m_pageField->setObjectName(QStringLiteral("lblPageIndex"));
    m_pageField->setAccessibleName(pdfPreviewLocalised(QStringLiteral("Page number")));
    m_pageField->setAlignment(Qt::AlignRight);
    // Five digit widths plus one font height for the frame and margins: digits 8 wide in a font 16
    // high give 5 * 8 + 16 = 56.
    m_pageField->setFixedWidth(m_pageField->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kPageFieldChars
                               + m_pageField->fontMetrics().height());
    m_pageField->installEventFilter(this);
    // textEdited fires for the user's typing only, so the setText() calls in this class do not
    // come back into the slot.
    connect(m_pageField, &QLineEdit::textEdited, this, &PDFPreview::onPageFieldEdited);
    m_pageCountLabel->setObjectName(QStringLiteral("lblPageAll"));

    auto *steps = new QHBoxLayout;
    steps->addStretch();
    steps->addWidget(m_btnFirst);
    steps->addWidget(m_btnPrevious);
    steps->addSpacing(6);
    steps->addWidget(pageTip);
    steps->addWidget(m_pageField);
    steps->addWidget(m_pageCountLabel);
    steps->addSpacing(6);
    steps->addWidget(m_btnNext);
    steps->addWidget(m_btnLast);
    steps->addStretch();
    auto *openRow = new QHBoxLayout;
    openRow->addStretch();
    openRow->addWidget(m_btnOpen);
    openRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageView, 1);
    layout->addLayout(steps);
    layout->addLayout(openRow);

    // The field was created before the buttons, so without this chain Tab would reach it first
    // instead of going from left to right.
    setTabOrder(m_btnFirst, m_btnPrevious);
    setTabOrder(m_btnPrevious, m_pageField);
    setTabOrder(m_pageField, m_btnNext);
    setTabOrder(m_btnNext, m_btnLast);
    setTabOrder(m_btnLast, m_btnOpen);

    const std::pair<QKeySequence, void (PDFPreview::*)()> keys[] = {
        {QKeySequence(Qt::Key_PageUp), &PDFPreview::onGotoPreviousPage},
        {QKeySequence(Qt::Key_PageDown), &PDFPreview::onGotoNextPage},
        {QKeySequence(Qt::Key_Home), &PDFPreview::onGotoFirstPage},
        {QKeySequence(Qt::Key_End), &PDFPreview::onGotoLastPage},
    };
    for (const auto &[key, action] : keys) {
        auto *shortcut = new QShortcut(key, this);
        // The keys act only while the focus is inside the pane, which leaves Home, End and the
        // page keys to the other controls of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }

    m_redraw->setSingleShot(true);
    m_redraw->setInterval(kRedrawPauseMs);
    connect(m_redraw, &QTimer::timeout, this, &PDFPreview::requestPicture);
    connect(m_painter, &PdfPagePainter::pageDrawn, this, &PDFPreview::onPageDrawn);
    // Comes last because it touches the painter, the label, the field and all the buttons.
    clear();
}

PDFPreview::~PDFPreview() = default;

QToolButton *PDFPreview::makeButton(const char *objectName, const char *iconName, const QString &toolTip,
                                    void (PDFPreview::*action)())
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(AppIcon::named(QLatin1String(iconName)));
    button->setIconSize(QSize(kButtonIconSide, kButtonIconSide));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    // Takes the focus on a click as well as by Tab, so the page keys work right after a button was
    // used.
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QToolButton::clicked, this, action);
    return button;
}

// Opens the file anew and starts at its first page. An empty path or a failed open leaves the pane
// cleared and returns false.
bool PDFPreview::refreshView()
{
    if (m_pdfFile.isEmpty() || !m_painter->open(m_pdfFile, m_pdfPassword)) {
        clear();
        return false;
    }
    // With 0 here, showPage(1) sees a change and asks for a picture even if page 1 of the former
    // file was up.
    m_currentPage = 0;
    m_displayedPage = 0;
    onGotoFirstPage();
    return true;
}

// Forgets the document but not m_pdfFile, so the open button can stay enabled for a file that the
// painter could not open.
void PDFPreview::clear()
{
    m_painter->close();
    m_currentPage = 0;
    m_displayedPage = 0;
    showPlaceholder();
    updateControls();
}

void PDFPreview::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    // A page picture that is up stays; the new text then waits for the next time the placeholder
    // is shown.
    if (m_displayedPage == 0)
        showPlaceholder();
}

void PDFPreview::showPlaceholder()
{
    m_pageView->setPixmap(QPixmap());
    m_pageView->setText(m_placeholder);
}

int PDFPreview::pageCount() const
{
    return m_painter->pageCount();
}

// Clamps first, so the callers may step past either end: on page 1 the previous button's action
// asks for 0, gets 1 and requests nothing.
void PDFPreview::showPage(int page)
{
    if (!m_painter->isOpen())
        return;
    page = std::clamp(page, 1, pageCount());
    if (page != m_currentPage) {
        m_currentPage = page;
        requestPicture();
    }
    // Runs even when the page stays the same, which puts the number back into a field the user had
    // emptied.
    updateControls();
}

void PDFPreview::onGotoFirstPage()
{
    showPage(1);
}

void PDFPreview::onGotoPreviousPage()
{
    showPage(m_currentPage - 1);
}

void PDFPreview::onGotoNextPage()
{
    showPage(m_currentPage + 1);
}

void PDFPreview::onGotoLastPage()
{
    showPage(pageCount());
}

void PDFPreview::onOpenPDFFile()
{
    // The path is made absolute because a file URL built from a relative one would not say where
    // the file lies.
    if (QFileInfo::exists(m_pdfFile))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_pdfFile).absoluteFilePath()));
}

// Follows the typing at once. In a PDF of 12 pages, 40 becomes 12 and 0 becomes 1; a number too
// long for 64 bits also gives the last page. When no digits are left, the current page stays.
void PDFPreview::onPageFieldEdited(const QString &typed)
{
    QString digits = AppUtility::checkIntegerValueString(typed);
    if (m_painter->isOpen() && !digits.isEmpty()) {
        bool fits = false;
        const qint64 value = digits.toLongLong(&fits);
        const int page = !fits || value > pageCount() ? pageCount() : std::max<int>(int(value), 1);
        digits = QString::number(page);
        m_currentPage = page;
        requestPicture();
    }
    if (digits != typed)
        m_pageField->setText(digits);
    // Not updateControls(), which would write the current page back into a field the user has just
    // emptied to type another number.
    updateButtons();
}

void PDFPreview::requestPicture()
{
    // The redraw timer may still fire after clear() has set the page to 0.
    if (m_currentPage < 1)
        return;
    // The painter is asked for device pixels: a label area of 300 x 400 at a ratio of 2 gives 600
    // x 800. onPageDrawn() sets the same ratio on the pixmap, so it takes up 300 x 400 again and
    // looks sharp.
    const QSize box = m_pageView->contentsRect().size() * m_pageView->devicePixelRatioF();
    m_painter->requestPage(m_currentPage, box);
}

void PDFPreview::onPageDrawn(int page, const QImage &picture)
{
    // Drops a late answer: when the user has gone on from page 3 to 4, the picture of 3 must not
    // replace what is shown. After clear() the current page is 0, so pictures of real pages are
    // dropped too.
    if (page != m_currentPage)
        return;
    if (picture.isNull()) {
        m_displayedPage = 0;
        m_pageView->setPixmap(QPixmap());
        m_pageView->setText(pdfPreviewLocalised(QStringLiteral("This page cannot be shown")));
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setDevicePixelRatio(m_pageView->devicePixelRatioF());
    m_pageView->setPixmap(pixmap);
    m_displayedPage = page;
}

void PDFPreview::updateControls()
{
    m_pageField->setEnabled(m_painter->isOpen());
    m_pageField->setText(m_painter->isOpen() ? QString::number(m_currentPage) : QString());
    m_pageCountLabel->setText(QStringLiteral("/%1").arg(pageCount()));
    updateButtons();
}

void PDFPreview::updateButtons()
{
    const bool open = m_painter->isOpen();
    m_btnFirst->setEnabled(open && m_currentPage > 1);
    m_btnPrevious->setEnabled(open && m_currentPage > 1);
    m_btnNext->setEnabled(open && m_currentPage < pageCount());
    m_btnLast->setEnabled(open && m_currentPage < pageCount());
    // Depends on the file alone, not on the painter, since another viewer may open what the
    // preview cannot.
    m_btnOpen->setEnabled(QFileInfo::exists(m_pdfFile));
}

bool PDFPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageView && event->type() == QEvent::MouseButtonDblClick) {
        onOpenPDFFile();
        return true;
    }
    // The field shows pages as they are typed: Return has nothing left to
    // confirm, and must not close the window around the pane.
    if (watched == m_pageField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PDFPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Starting a running timer begins its wait again, so dragging the window edge leads to one
    // request, 120 ms after the last change of size. Until then the old picture stays up.
    if (m_currentPage > 0)
        m_redraw->start();
}
