/*
 * Builds one row: a fixed-size image label followed by three flat icon buttons made by one shared
 * helper. A press on a button emits the signal that was passed to the helper, with the number
 * parsed from that button's identifier rather than the current row index. The row index therefore
 * has to be set before the widget is first shown, because showing stamps it into the buttons.
 */
#include "ui/controls/SvImageManageView.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kImageSide = 90;
constexpr int kButtonSide = 32;
} // namespace

SvImageManageView::SvImageManageView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
{
    m_imageView->setFixedSize(kImageSide, kImageSide);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_btnPreview = makeButton(QStringLiteral("SvImageManageV-Preview"), QStringLiteral("Preview"),
                              QStringLiteral("imagePreview"), &SvImageManageView::previewRequested);
    m_btnRetry = makeButton(QStringLiteral("SvImageManageV-Retry"), QStringLiteral("Retry"),
                            QStringLiteral("imageRetry"), &SvImageManageView::retryRequested);
    m_btnReplace = makeButton(QStringLiteral("SvImageManageV-Replace"), QStringLiteral("Replace"),
                              QStringLiteral("imageReplace"), &SvImageManageView::replaceRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(m_imageView);
    row->addWidget(m_btnPreview);
    row->addWidget(m_btnRetry);
    row->addWidget(m_btnReplace);
    row->addStretch();
}

// `request` points to one of the class's signals, so a single lambda serves all three buttons and
// emits the right one through `this`.
SdButton *SvImageManageView::makeButton(const QString &key, const QString &title, const QString &iconName,
                                        void (SvImageManageView::*request)(int))
{
    const QString text = loadAppString(key, title);
    auto *button = new SdButton(this);
    button->setIcon(AppIcon::named(iconName));
    button->setIconSize(QSize(kButtonSide - 8, kButtonSide - 8));
    button->setFlat(true);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QPushButton::clicked, this, [this, button, request] {
        stampIdentifiers(); // a row pressed before it was ever shown
        emit(this->*request)(button->identifier().toInt());
    });
    return button;
}

void SvImageManageView::setImage(const QImage &image)
{
    if (image.isNull()) {
        m_imageView->setPixmap(QPixmap());
        return;
    }
    // The aspect ratio is kept, so a 400 x 800 image becomes 45 x 90 and is centred in the 90 x 90
    // label.
    QImage shown = image.scaled(m_imageView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    // A hairline edge, so a white page stands out of a white row.
    QPainter painter(&shown);
    painter.setPen(QColor(0, 0, 0, 70));
    // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and height;
    // without the -1 the right and bottom edges would fall outside the image.
    painter.drawRect(shown.rect().adjusted(0, 0, -1, -1));
    painter.end();
    m_imageView->setPixmap(QPixmap::fromImage(shown));
}

void SvImageManageView::stampIdentifiers()
{
    for (SdButton *button : {m_btnPreview, m_btnRetry, m_btnReplace}) {
        // With row index 3 at the first show the buttons hold "3"; a later setRowIndex(2) finds
        // them filled, and presses still report 3.
        if (button->identifier().isEmpty())
            button->setIdentifier(QString::asprintf("%i", m_rowIndex));
    }
}

void SvImageManageView::showEvent(QShowEvent *event)
{
    stampIdentifiers();
    QWidget::showEvent(event);
}
