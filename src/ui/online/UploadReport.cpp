#include "ui/online/UploadReport.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kEmbedTemplate = QStringLiteral(
    "<iframe style=\"width:${Width}px;height:${Height}px\" src=\"${URL}\" seamless=\"seamless\" "
    "scrolling=\"no\" frameborder=\"0\" allowtransparency=\"true\" allowfullscreen=\"true\"></iframe>");
}

UploadReport::UploadReport(const QString &bookAddress, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_address(bookAddress)
{
    setObjectName(QStringLiteral("uploadReport"));
    setWindowTitle(title);
    setMinimumSize(518, 412);

    auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(QString::fromUtf8(QUrl(bookAddress).toEncoded()).toHtmlEscaped(),
                                     bookAddress.toHtmlEscaped()));
    link->setObjectName(QStringLiteral("bookAddressLink"));
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);
    link->setWordWrap(true);
    auto *copyAddress = new QPushButton(tr("Copy Address"));
    copyAddress->setObjectName(QStringLiteral("copyAddressButton"));
    auto *view = new QPushButton(tr("View"));
    view->setObjectName(QStringLiteral("viewButton"));
    connect(copyAddress, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_address); });
    connect(view, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl(m_address)); });
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(copyAddress);
    addressRow->addWidget(view);
    addressRow->addStretch();

    m_width = new QSpinBox;
    m_width->setObjectName(QStringLiteral("embedWidth"));
    m_width->setRange(0, 10000);
    m_width->setValue(600);
    m_height = new QSpinBox;
    m_height->setObjectName(QStringLiteral("embedHeight"));
    m_height->setRange(0, 10000);
    m_height->setValue(375);
    auto *size = new QHBoxLayout;
    size->addWidget(new QLabel(tr("Width:")));
    size->addWidget(m_width);
    size->addWidget(new QLabel(tr("Height:")));
    size->addWidget(m_height);
    size->addStretch();
    m_code = new QPlainTextEdit;
    m_code->setObjectName(QStringLiteral("embedCode"));
    m_code->setReadOnly(true);
    auto *copyEmbed = new QPushButton(tr("Copy Embed Code"));
    copyEmbed->setObjectName(QStringLiteral("copyEmbedButton"));
    connect(copyEmbed, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(currentEmbedCode()); });
    connect(m_width, &QSpinBox::valueChanged, this, &UploadReport::refreshInsertCode);
    connect(m_height, &QSpinBox::valueChanged, this, &UploadReport::refreshInsertCode);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(tr("The book's address:")));
    layout->addWidget(link);
    layout->addLayout(addressRow);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(tr("Embed the book in a web page:")));
    layout->addLayout(size);
    layout->addWidget(m_code, 1);
    layout->addWidget(copyEmbed, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    refreshInsertCode();
}

QString UploadReport::embedCode(const QString &address, int width, int height)
{
    QString code = kEmbedTemplate;
    return code.replace(QStringLiteral("${Width}"), QString::number(width))
        .replace(QStringLiteral("${Height}"), QString::number(height))
        .replace(QStringLiteral("${URL}"), address.toHtmlEscaped());
}

QString UploadReport::currentEmbedCode() const
{
    return m_code->toPlainText();
}

void UploadReport::refreshInsertCode()
{
    m_code->setPlainText(embedCode(m_address, m_width->value(), m_height->value()));
}
