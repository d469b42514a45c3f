/*
 * Edits one file value as one of three kinds: a local file, a web address or nothing. The local
 * path and the address are remembered separately, and the single text field shows the one that
 * belongs to the checked kind, so switching kinds loses neither. Browsing and dropping both end in
 * browsePDFFileFinished(), which checks the type and switches to the local kind. The value
 * fileName() returns changes only in setFileName() and on OK, so a cancelled window leaves it
 * alone.
 */
#include "ui/design/ChooseFileDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "book/TemplatePropertyInput.h"
#include "core/AppStrings.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/OKCancelButtonBox.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/controls/SvPanel.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// The key and the English text are separate because a long text can have a short key, as the web
// address tooltip does.
QString chooseFileDelegateText(const char *key, const char *english)
{
    return loadAppString(QStringLiteral("ChooseFileD-") + QLatin1String(key), QString::fromUtf8(english));
}

constexpr int kMinimumWidth = 300;
} // namespace

ChooseFileDelegate::ChooseFileDelegate(QWidget *parent)
    : QDialog(parent)
    , m_mtxType(new QButtonGroup(this))
    , m_txtFilePath(new QLineEdit(this))
    , m_txtFilter(new QLineEdit(this))
    , m_btnBrowse(new QPushButton(this))
    , m_buttons(new OKCancelButtonBox(this))
{
    setWindowTitle(chooseFileDelegateText("Choose File", "Choose File"));
    auto *kinds = new QHBoxLayout;
    const struct
    {
        Kind kind;
        QString title;
    } choices[] = {
        {LocalFile, chooseFileDelegateText("Local file", "Local file")},
        {WebAddress, chooseFileDelegateText("Web address", "Web address")},
        {NoFile, chooseFileDelegateText("None", "None")},
    };
    // The kind doubles as the button's id, which lets kind() cast checkedId() straight back.
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(choice.title, this);
        m_mtxType->addButton(button, choice.kind);
        kinds->addWidget(button);
    }
    kinds->addStretch();
    m_mtxType->button(WebAddress)
        ->setToolTip(chooseFileDelegateText("Input file url.", "Type the address of a file on the web. A viewer on another site may "
                                             "be refused the file; files from the book's own site always load."));
    m_txtFilePath->setAccessibleName(chooseFileDelegateText("File", "File"));
    m_txtFilePath->setMinimumWidth(360);
    m_txtFilter->setReadOnly(true);
    m_txtFilter->setFocusPolicy(Qt::NoFocus);
    m_txtFilter->setAccessibleName(chooseFileDelegateText("File types", "File types"));

    auto *form = new QGridLayout;
    auto *pathLabel = new QLabel(chooseFileDelegateText("File:", "File:"), this);
    pathLabel->setBuddy(m_txtFilePath);
    form->addWidget(pathLabel, 0, 0);
    form->addWidget(m_txtFilePath, 0, 1);
    form->addWidget(m_btnBrowse, 0, 2);
    auto *typesLabel = new QLabel(chooseFileDelegateText("File types:", "File types:"), this);
    form->addWidget(typesLabel, 1, 0);
    form->addWidget(m_txtFilter, 1, 1, 1, 2);
    form->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    // idClicked comes from a user's click only, not from setChecked(); selectKind() therefore
    // calls onChangeType() itself.
    connect(m_mtxType, &QButtonGroup::idClicked, this, [this](int id) { onChangeType(static_cast<Kind>(id)); });
    // textEdited is not emitted by setText(), so showing a local path here cannot overwrite the
    // remembered address.
    connect(m_txtFilePath, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (kind() == WebAddress)
            m_webFilePath = typed;
    });
    // One button has two jobs, matching the label onChangeType() gives it: Clear for an address,
    // Browse otherwise.
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] {
        if (kind() == WebAddress)
            onClear();
        else
            onBrowse();
    });
    // A direct connection to accept() would close the window without the value being stored; OK
    // has to pass through onOK().
    disconnect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ChooseFileDelegate::onOK);

    m_dropView = new DragFileImport(this);
    // Only the first of several dropped files counts.
    connect(m_dropView, &DragFileImport::filesDropped, this, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            browsePDFFileFinished(paths.first());
    });
    setMinimumWidth(kMinimumWidth);
    // Selected before the height is measured, so that the button already has its text.
    selectKind(NoFile);
    // Wider, never taller: the window keeps the height its layout needs.
    setFixedHeight(sizeHint().height());
}

// The handler set in onBrowse() holds this window's pointer and runs on another thread, so it has
// to be over before the members are destroyed.
ChooseFileDelegate::~ChooseFileDelegate()
{
    // A browse panel's end handler may still be on its way to this window.
    SvPanel::waitForEndHandlers(this);
}

// Cancel gives nullopt, while None confirmed with OK gives an empty string. The caller can thus
// tell "leave the value" from "clear it".
std::optional<QString> ChooseFileDelegate::chooseFor(const FlashTemplateProperty &property, PropertyEditorRunner &runner)
{
    ChooseFileDelegate chooser(runner.owner() ? runner.owner()->window() : nullptr);
    chooser.setFilters(TemplatePropertyInput::fileFilters(property.valueSource()));
    chooser.setFileName(property.value());
    if (runner.run(chooser) != QDialog::Accepted)
        return std::nullopt;
    return chooser.fileName();
}

// The disk decides, not the form of the text: a stored path whose file has been deleted is taken
// for a web address.
ChooseFileDelegate::Kind ChooseFileDelegate::kindOf(const QString &chooseFileDelegateText)
{
    if (chooseFileDelegateText.isEmpty())
        return NoFile;
    return QFileInfo::exists(chooseFileDelegateText) ? LocalFile : WebAddress;
}

void ChooseFileDelegate::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    const Kind kind = kindOf(fileName);
    // The path of the other kind is emptied, so switching kinds cannot bring up a file from an
    // earlier value.
    m_localFilePath = kind == LocalFile ? fileName : QString();
    m_webFilePath = kind == WebAddress ? fileName : QString();
    selectKind(kind);
}

void ChooseFileDelegate::setFilters(const QStringList &filters)
{
    m_filters = filters;
    // Empty entries go first, because the pattern text and the drop filter are both made from the
    // cleaned list.
    m_filters.removeAll(QString());
    m_txtFilter->setText(filterText());
    m_dropView->setFilters(m_filters);
}

QString ChooseFileDelegate::filterText() const
{
    QStringList patterns;
    // Walks backwards: {"jpg", "png"} gives "*.png;*.jpg", and a lone "*" gives "*.*".
    for (auto filter = m_filters.crbegin(); filter != m_filters.crend(); ++filter)
        patterns.append(QStringLiteral("*.") + *filter);
    return patterns.join(QLatin1Char(';'));
}

ChooseFileDelegate::Kind ChooseFileDelegate::kind() const
{
    const int id = m_mtxType->checkedId();
    // checkedId() is -1 while no button is checked.
    return id < 0 ? NoFile : static_cast<Kind>(id);
}

void ChooseFileDelegate::selectKind(Kind kind)
{
    m_mtxType->button(kind)->setChecked(true);
    onChangeType(kind);
}

void ChooseFileDelegate::onChangeType(Kind kind)
{
    // Needed for callers that come here directly; after a click or selectKind() the button is
    // already checked.
    if (m_mtxType->checkedId() != kind)
        m_mtxType->button(kind)->setChecked(true);
    const bool web = kind == WebAddress;
    m_txtFilePath->setReadOnly(!web);
    m_txtFilePath->setText(web ? m_webFilePath : kind == LocalFile ? m_localFilePath : QString());
    // A path that cannot be typed is shown greyed.
    QPalette palette = m_txtFilePath->palette();
    // Only the Text role is replaced, so PlaceholderText still holds the grey when the kind
    // changes again.
    palette.setColor(QPalette::Text, web ? this->palette().color(QPalette::Text) : palette.color(QPalette::PlaceholderText));
    m_txtFilePath->setPalette(palette);
    m_btnBrowse->setText(web ? chooseFileDelegateText("Clear", "Clear") : chooseFileDelegateText("Browse...", "Browse..."));
    m_btnBrowse->setAccessibleName(m_btnBrowse->text());
}

bool ChooseFileDelegate::checkFileType(const QString &path) const
{
    return TemplatePropertyInput::acceptsFile(m_filters, path);
}

void ChooseFileDelegate::browsePDFFileFinished(const QString &path)
{
    // A file of another kind is ignored: the field keeps what it showed.
    if (!checkFileType(path))
        return;
    // Stored before the switch, since selectKind() fills the field from it. A typed address stays
    // remembered.
    m_localFilePath = path;
    selectKind(LocalFile);
}

void ChooseFileDelegate::onBrowse()
{
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setCanChooseFiles(true);
    // With "*" among the filters the panel gets an empty type list. The chosen file is checked
    // again in browsePDFFileFinished().
    panel.setTypes(m_filters.contains(QStringLiteral("*")) ? QStringList() : m_filters);
    const QString current = m_txtFilePath->text();
    panel.setDirectory(QFileInfo::exists(current) ? QFileInfo(current).absolutePath()
                                                  : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    panel.setOwer(this);
    // The panel ends on a thread of its own; the window is touched on ours.
    panel.setEndPanelSelector([this](const SvPanelResult &result) {
        if (result.paths.isEmpty())
            return;
        // The path is copied into the queued call, because the result is only a reference lent to
        // the handler.
        QMetaObject::invokeMethod(
            this, [this, path = result.paths.first()] { browsePDFFileFinished(path); }, Qt::QueuedConnection);
    });
    panel.runModel();
}

void ChooseFileDelegate::onClear()
{
    m_txtFilePath->clear();
    // Clearing the field emits no textEdited, so the remembered address has to be emptied
    // separately or it would return on the next switch.
    m_webFilePath.clear();
}

void ChooseFileDelegate::onOK()
{
    // Stored before accept(), so the value is ready when the window's run returns.
    m_fileName = kind() == NoFile ? QString() : m_txtFilePath->text();
    accept();
}
