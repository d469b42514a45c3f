/*
 * Collects the paths of a picture and a movie in two read-only fields and closes with 1 only when
 * both are existing files. Browse, a drop and the setters all write to the same two fields, and
 * the getters read them back, so the fields themselves are the state. onOK() does the checking;
 * the other ways in accept a path without looking at the disk. The dialog copies nothing: its
 * owner reads the paths after it has finished.
 */
#include "ui/design/AddPreloader.h"

#include "core/AppStrings.h"
#include "core/ProductIdentity.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The English text is also the end of the lookup key: "Browse" is looked up as
// "AddPreloader-Browse". Rewording a text therefore changes its key.
QString text(const QString &english)
{
    return loadAppString(QStringLiteral("AddPreloader-") + english, english);
}

// Lower case, because onDragFileEnd() lowers a suffix before looking it up here. The placeholder
// and the Browse filter spell out the same five types and have to change along with this list.
const QStringList kPictureTypes = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"),
                                   QStringLiteral("gif"), QStringLiteral("tiff")};
} // namespace

AddPreloader::AddPreloader(QWidget *parent)
    : QDialog(parent)
    , m_txtThumb(new QLineEdit)
    , m_txtPreloader(new QLineEdit)
{
    setObjectName(QStringLiteral("AddPreloader"));
    setWindowTitle(text(QStringLiteral("Add Preloader")));
    resize(480, 217);
    m_txtThumb->setObjectName(QStringLiteral("txtThumb"));
    m_txtThumb->setReadOnly(true);
    m_txtThumb->setPlaceholderText(text(QStringLiteral("Image file (*.bmp;*.jpg;*.png;*.gif;*.tiff)")));
    m_txtPreloader->setObjectName(QStringLiteral("txtPreloader"));
    m_txtPreloader->setReadOnly(true);
    // Only the host of the address is shown, without its scheme or path.
    m_txtPreloader->setPlaceholderText(
        text(QStringLiteral("preloader support by %1")).arg(QUrl(ProductIdentity::companyWebsite()).host()));

    auto *browseThumb = new QPushButton(text(QStringLiteral("Browse")));
    browseThumb->setObjectName(QStringLiteral("browseThumb"));
    auto *browsePreloader = new QPushButton(text(QStringLiteral("Browse")));
    browsePreloader->setObjectName(QStringLiteral("browsePreloader"));
    auto *thumbRow = new QHBoxLayout;
    thumbRow->addWidget(m_txtThumb, 1);
    thumbRow->addWidget(browseThumb);
    auto *preloaderRow = new QHBoxLayout;
    preloaderRow->addWidget(m_txtPreloader, 1);
    preloaderRow->addWidget(browsePreloader);
    auto *form = new QFormLayout;
    form->addRow(text(QStringLiteral("Thumbnail:")), thumbRow);
    form->addRow(text(QStringLiteral("Preloader:")), preloaderRow);

    auto *cancel = new QPushButton(text(QStringLiteral("Cancel")));
    auto *ok = new QPushButton(text(QStringLiteral("OK")));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addStretch(1);
    column->addLayout(buttons);

    // OK goes to onOK() instead of accept(), so that a missing file can keep the dialog open.
    connect(ok, &QPushButton::clicked, this, &AddPreloader::onOK);
    connect(cancel, &QPushButton::clicked, this, &AddPreloader::onCancel);
    connect(browseThumb, &QPushButton::clicked, this, [this] {
        browse(m_txtThumb, text(QStringLiteral("Thumbnail")), text(QStringLiteral("Pictures (*.bmp *.jpg *.png *.gif *.tiff)")));
    });
    connect(browsePreloader, &QPushButton::clicked, this, [this] {
        browse(m_txtPreloader, text(QStringLiteral("Preloader")), text(QStringLiteral("Preloader movies (*.swf)")));
    });

    auto *drop = new DragFileImport(this);
    drop->setFilters(kPictureTypes + QStringList{QStringLiteral("swf")});
    connect(drop, &DragFileImport::filesDropped, this, &AddPreloader::onDragFileEnd);
}

QString AddPreloader::thumbFile() const
{
    return m_txtThumb->text();
}

QString AddPreloader::preloaderFile() const
{
    return m_txtPreloader->text();
}

void AddPreloader::setThumbFile(const QString &path)
{
    m_txtThumb->setText(path);
}

void AddPreloader::setPreloaderFile(const QString &path)
{
    m_txtPreloader->setText(path);
}

void AddPreloader::onDragFileEnd(const QStringList &paths)
{
    // Later paths overwrite earlier ones: a.png, b.swf, c.JPG leave c.JPG as the thumbnail and
    // b.swf as the preloader. A file with another suffix changes neither field.
    for (const QString &path : paths) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("swf"))
            setPreloaderFile(path);
        else if (kPictureTypes.contains(suffix))
            setThumbFile(path);
    }
}

void AddPreloader::browse(QLineEdit *field, const QString &title, const QString &filter)
{
    // Starts at the file already in the field; an empty field or a file that has gone leads to the
    // documents folder.
    const QString start = QFileInfo::exists(field->text())
        ? field->text()
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A chooser that was set replaces the panel and is not told the start path. An empty answer
    // means cancelled and keeps the field as it was.
    const QString path = m_chooser ? m_chooser(title, filter) : QFileDialog::getOpenFileName(this, title, start, filter);
    if (!path.isEmpty())
        field->setText(path);
}

void AddPreloader::onOK()
{
    // isFile() is false for an empty field and for a folder too. The thumbnail comes first, so
    // with both missing only the thumbnail is reported.
    if (!QFileInfo(thumbFile()).isFile()) {
        LogAlert::showOKAlert(text(QStringLiteral("The thumbnail not found!")), QString());
        return;
    }
    if (!QFileInfo(preloaderFile()).isFile()) {
        LogAlert::showOKAlert(text(QStringLiteral("The preloader not found!")), QString());
        return;
    }
    // Set before done(), which emits finished(): a slot on that signal can already read the mode.
    m_closeMode = 1;
    done(1);
}

void AddPreloader::onCancel()
{
    m_closeMode = 0;
    done(0);
}
