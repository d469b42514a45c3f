/*
 * Edits one toolbar icon in a dialog: its picture, its caption and what a click does, which is
 * going to a page, opening a link or calling a script. loadDispInfo copies m_iconItem into the
 * widgets, and saveInfoByType copies them back only after onOK has checked the input. Typed,
 * dropped and browsed pictures all end up as the text of m_txtFilePath, from which
 * checkButtonStatus works out the message, the preview and the buttons. The action type is one
 * number shared by the item, the radio buttons and the stacked pages.
 */
#include "ui/features/OtherIconSettings.h"

#include "core/AppStrings.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/OKCancelButtonBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The English text is both the tail of the lookup key and the second argument, so "Open" is looked
// up as OtherIconSettings-Open. Rewording a text here changes its key too.
QString otherIconSettingsText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("OtherIconSettings-") + word, word);
}

// A page of the stacked fields: one labelled row.
QWidget *fieldPage(QStackedWidget *stack, const QString &label, QWidget *field, QWidget *second = nullptr,
                   const QString &secondLabel = QString())
{
    auto *page = new QWidget(stack);
    auto *rows = new QFormLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addRow(label, field);
    if (second)
        rows->addRow(secondLabel, second);
    stack->addWidget(page);
    return page;
}
} // namespace

// The first entry is the one loadDispInfo shows for an item without a target.
const QStringList OtherIconSettings::linkTargets = {QStringLiteral("Blank"), QStringLiteral("Self")};

OtherIconSettings::OtherIconSettings(QWidget *parent)
    : QDialog(parent)
    , m_txtFilePath(new QLineEdit(this))
    , m_lblFileProblem(new QLabel(this))
    , m_lblPreview(new QLabel(this))
    , m_btnBrowse(new QPushButton(otherIconSettingsText("Browse..."), this))
    , m_btnOpenFile(new QPushButton(otherIconSettingsText("Open"), this))
    , m_matType(new QButtonGroup(this))
    , m_tabView(new QStackedWidget(this))
    , m_txtCaption(new QLineEdit(this))
    , m_txtPageIndex(new QLineEdit(this))
    , m_txtUrlAddr(new QLineEdit(this))
    , m_comLinkTarget(new QComboBox(this))
    , m_txtJSCode(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("OtherIconSettings"));
    setWindowTitle(otherIconSettingsText("Toolbar Icon"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 340);

    m_txtFilePath->setObjectName(QStringLiteral("txtFilePath"));
    m_lblFileProblem->setObjectName(QStringLiteral("lblFileProblem"));
    m_lblFileProblem->setWordWrap(true);
    m_lblFileProblem->setStyleSheet(QStringLiteral("color: #b00020"));
    m_lblPreview->setObjectName(QStringLiteral("lblPreview"));
    m_lblPreview->setFixedSize(36, 36);
    m_lblPreview->setAlignment(Qt::AlignCenter);
    m_lblPreview->setFrameShape(QFrame::StyledPanel);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    m_btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    m_txtCaption->setObjectName(QStringLiteral("txtCaption"));
    m_txtPageIndex->setObjectName(QStringLiteral("txtPageIndex"));
    // Only digits, as they are typed.
    m_txtPageIndex->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    m_txtUrlAddr->setObjectName(QStringLiteral("txtUrlAddr"));
    m_txtUrlAddr->setPlaceholderText(QStringLiteral("https://"));
    m_comLinkTarget->setObjectName(QStringLiteral("comLinkTarget"));
    m_comLinkTarget->setEditable(true);
    m_comLinkTarget->setInsertPolicy(QComboBox::NoInsert);
    m_comLinkTarget->addItems(linkTargets);
    m_comLinkTarget->installEventFilter(this);
    // lineEdit() is null until setEditable(true) has run, so this has to come after it. Both
    // objects are watched because Return can reach either.
    m_comLinkTarget->lineEdit()->installEventFilter(this);
    m_txtJSCode->setObjectName(QStringLiteral("txtJSCode"));
    m_txtJSCode->setTabChangesFocus(true);
    m_tabView->setObjectName(QStringLiteral("tabView"));

    auto *types = new QHBoxLayout;
    for (const auto &[id, title] : {std::pair{int(OtherIconItem::GoToPage), otherIconSettingsText("Go to page")},
             std::pair{int(OtherIconItem::OpenLink), otherIconSettingsText("Open a link")},
             std::pair{int(OtherIconItem::CallJS), otherIconSettingsText("Call a script function")}}) {
        auto *button = new QRadioButton(title, this);
        button->setObjectName(QStringLiteral("type%1").arg(id));
        m_matType->addButton(button, id);
        types->addWidget(button);
    }
    types->addStretch();

    // Pages get their index from the order of these calls, and idClicked passes a button's type
    // straight to setCurrentIndex. The order must therefore follow the numbers of the types, or a
    // button would show another action's field.
    fieldPage(m_tabView, otherIconSettingsText("Page:"), m_txtPageIndex);
    fieldPage(m_tabView, otherIconSettingsText("Address:"), m_txtUrlAddr, m_comLinkTarget, otherIconSettingsText("Open in:"));
    fieldPage(m_tabView, otherIconSettingsText("Script:"), m_txtJSCode);

    auto *file = new QHBoxLayout;
    file->addWidget(m_lblPreview);
    file->addWidget(m_txtFilePath, 1);
    file->addWidget(m_btnBrowse);
    file->addWidget(m_btnOpenFile);
    auto *fields = new QFormLayout;
    fields->addRow(otherIconSettingsText("Picture:"), file);
    fields->addRow(QString(), m_lblFileProblem);
    fields->addRow(otherIconSettingsText("Caption:"), m_txtCaption);
    fields->addRow(otherIconSettingsText("Action:"), types);

    auto *box = new OKCancelButtonBox(this);
    m_btnOK = box->button(QDialogButtonBox::Ok);
    // The box must not close the dialog by itself: onOK does that once the input has passed its
    // checks.
    disconnect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::accepted, this, &OtherIconSettings::onOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_tabView, 1);
    layout->addWidget(box);

    auto *drop = new DragFileImport(this);
    drop->setFilters({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("png")});
    connect(drop, &DragFileImport::filesDropped, this, [this](const QStringList &paths) {
        m_txtFilePath->setText(paths.value(0));
        checkButtonStatus();
    });
    connect(m_matType, &QButtonGroup::idClicked, m_tabView, &QStackedWidget::setCurrentIndex);
    connect(m_txtFilePath, &QLineEdit::textChanged, this, &OtherIconSettings::checkButtonStatus);
    connect(m_btnBrowse, &QPushButton::clicked, this, &OtherIconSettings::onBrowse);
    connect(m_btnOpenFile, &QPushButton::clicked, this, &OtherIconSettings::onOpenFile);
    loadDispInfo();
}

void OtherIconSettings::setIconItem(const OtherIconItem &item)
{
    m_iconItem = item;
    loadDispInfo();
}

bool OtherIconSettings::isFollowedAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    return url.isValid() && schemes.contains(url.scheme().toLower())
        && (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 || !url.host().isEmpty());
}

void OtherIconSettings::loadDispInfo()
{
    // button() gives null for an unknown id, so the type is clamped: 7 shows page 2 and -1 shows
    // page 0. The content below is chosen by the unclamped type, so such an item leaves the action
    // fields empty.
    const int type = qBound(0, int(m_iconItem.type()), 2);
    m_matType->button(type)->setChecked(true);
    // setChecked does not emit idClicked, so the page has to be switched here.
    m_tabView->setCurrentIndex(type);
    m_txtFilePath->setText(m_iconItem.file());
    m_txtCaption->setText(m_iconItem.caption());
    // Only the field of the item's own type is filled below; without clearing, the others would
    // keep the previous item's text.
    m_txtPageIndex->clear();
    m_txtUrlAddr->clear();
    m_comLinkTarget->setCurrentIndex(0);
    m_txtJSCode->clear();
    if (m_iconItem.type() == OtherIconItem::GoToPage)
        m_txtPageIndex->setText(m_iconItem.content());
    else if (m_iconItem.type() == OtherIconItem::OpenLink) {
        m_txtUrlAddr->setText(m_iconItem.content());
        if (!m_iconItem.target().isEmpty())
            m_comLinkTarget->setCurrentText(m_iconItem.target());
    } else if (m_iconItem.type() == OtherIconItem::CallJS)
        m_txtJSCode->setPlainText(m_iconItem.content());
    // setText sends no textChanged when the path stays the same, such as an empty one at the
    // start, so the buttons are brought up to date here as well.
    checkButtonStatus();
}

// Derives everything from the path alone, so it can be called again at no risk of drifting. Runs
// on each change of the text, typed or set.
void OtherIconSettings::checkButtonStatus()
{
    const QString path = m_txtFilePath->text();
    // Nothing typed yet needs no message; a wrong file does, naming it.
    const QString refusal = path.isEmpty() ? QString() : OtherIconItem::pictureRefusal(path);
    m_lblFileProblem->setText(refusal);
    m_lblFileProblem->setVisible(!refusal.isEmpty());
    const QPixmap picture = refusal.isEmpty() && !path.isEmpty() ? QPixmap(path) : QPixmap();
    // Scaling works both ways and keeps the proportions: 64 by 32 is shown as 32 by 16, and 16 by
    // 16 grows to 32 by 32.
    m_lblPreview->setPixmap(picture.isNull() ? QPixmap()
                                             : picture.scaled(QSize(32, 32), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_btnOK->setEnabled(!path.isEmpty() && refusal.isEmpty());
    m_btnOpenFile->setEnabled(QFileInfo(path).isFile());
}

// Returns false, with the old path untouched, when the user declines a large picture.
bool OtherIconSettings::chooseFile(const QString &path)
{
    // A file whose size can't be read gives -1 by -1, which raises no question here;
    // checkButtonStatus then judges the path.
    const QSize size = QImageReader(path).size();
    // One side over the limit is enough to ask: 64 by 64 passes, 65 by 20 does not.
    if (size.width() > 64 || size.height() > 64) {
        const QString question = otherIconSettingsText("The image size is %1X%2. A image 32.0X32.0 is recommanded.\nDo you  insist "
                                      "choose it and ignore the size?")
                                     .arg(double(size.width()), 0, 'f', 1)
                                     .arg(double(size.height()), 0, 'f', 1);
        if (!LogAlert::showYesNoAlert(otherIconSettingsText("The image is used as a icon is too large!"), question))
            return false;
    }
    m_txtFilePath->setText(path);
    checkButtonStatus();
    return true;
}

void OtherIconSettings::onBrowse()
{
    const QString current = m_txtFilePath->text();
    const QString start = QFileInfo(current).isFile()
        ? current
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getOpenFileName(
        this, otherIconSettingsText("Choose the icon's picture"), start, otherIconSettingsText("Pictures") + QStringLiteral(" (*.jpg *.jpeg *.gif *.png)"));
    if (!path.isEmpty())
        chooseFile(path);
}

void OtherIconSettings::onOpenFile()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_txtFilePath->text()));
}

// Checks the field of the chosen action. A failed check shows an alert and returns, leaving the
// dialog open and m_iconItem unchanged.
void OtherIconSettings::onOK()
{
    const int type = m_matType->checkedId();
    if (type == OtherIconItem::OpenLink) {
        // Trimmed in the same way as in saveInfoByType, so the address that is checked is the one
        // that is stored.
        const QString address = m_txtUrlAddr->text().trimmed();
        if (address.isEmpty()) {
            LogAlert::showOKAlert(otherIconSettingsText("Please input the web address!"), QString());
            return;
        }
        if (!isFollowedAddress(address)) {
            LogAlert::showOKAlert(otherIconSettingsText("The book does not follow this address."),
                otherIconSettingsText("Use an address that begins with http://, https:// or mailto:.") + QStringLiteral("\n") + address);
            return;
        }
    } else if (type == OtherIconItem::GoToPage && m_txtPageIndex->text().toInt() < 1) {
        // The validator only keeps out characters that aren't digits. toInt gives 0 for an empty
        // field and for a number too large for an int, so both end here together with a typed 0.
        LogAlert::showOKAlert(otherIconSettingsText("Please input the page index!"), QString());
        return;
    }
    saveInfoByType();
    // Set first, so that it already holds when done() emits its signals.
    m_closeMode = 1;
    done(1);
}

// Relies on the checks in onOK and does none of its own. Content has one meaning per type, so type
// and content are written together.
void OtherIconSettings::saveInfoByType()
{
    const int type = m_matType->checkedId();
    m_iconItem.setFile(m_txtFilePath->text());
    m_iconItem.setCaption(m_txtCaption->text());
    m_iconItem.setType(type);
    switch (type) {
    case OtherIconItem::CallJS:
        m_iconItem.setContent(m_txtJSCode->toPlainText());
        // Only links have a target; this drops one left from when the item was a link.
        m_iconItem.setTarget(QString());
        break;
    case OtherIconItem::OpenLink:
        m_iconItem.setContent(m_txtUrlAddr->text().trimmed());
        m_iconItem.setTarget(m_comLinkTarget->currentText());
        break;
    default:
        // Going through a number drops leading zeros: 007 is stored as 7.
        m_iconItem.setContent(QString::number(m_txtPageIndex->text().toInt()));
        m_iconItem.setTarget(QString());
        break;
    }
}

bool OtherIconSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the target box picks the matching target, whatever its case,
    // and never presses OK.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // MatchFixedString ignores case, so a typed "self" selects Self. Text that matches no
            // entry stays as typed, and the key is consumed either way.
            const int match = m_comLinkTarget->findText(m_comLinkTarget->currentText(), Qt::MatchFixedString);
            if (match >= 0)
                m_comLinkTarget->setCurrentIndex(match);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
