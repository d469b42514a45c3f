/*
 * Edits where a book goes, its file name and its title, each either typed or taken from the PDF.
 * load() and save() move the three texts and three flags between the controls and an
 * ItemForBatchView. followChoices() enables the typed fields that are in use, and changed() tells
 * listeners about edits made by the user but stays quiet during load(). Texts may hold macros in
 * braces, which are stored as typed.
 */
#include "ui/batch/OutputNameFields.h"

#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "core/AppStrings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

namespace {
QString outputNameFieldsText(const char *english)
{
    return loadAppText("batchD-", english);
}

const QStringList kNameMacros = {QStringLiteral("{File Name}"),         QStringLiteral("{PDF Title}"),
                                 QStringLiteral("{PDF Author}"),        QStringLiteral("{PDF Subject}"),
                                 QStringLiteral("{PDF CreationDate}"),  QStringLiteral("{PDF ModificationDate}"),
                                 QStringLiteral("{PDF Keywords}")};

// Editable, so the items are only suggestions and the user can mix macros with plain text.
QComboBox *macroBox(const QStringList &items, const QString &name)
{
    auto *box = new QComboBox;
    box->setEditable(true);
    box->addItems(items);
    box->setObjectName(name);
    box->setMinimumWidth(260);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// Puts the two radio buttons in columns 1 and 3, leaving column 2 for the text box between them.
// Id 0 means typed and id 1 from the PDF, as load() and save() expect. Each row needs its own
// group, or picking a button in one row would clear the others.
QButtonGroup *choice(QWidget *owner, QGridLayout *grid, int row, const QString &typed, const QString &fromPdf)
{
    auto *group = new QButtonGroup(owner);
    auto *first = new QRadioButton(typed);
    auto *second = new QRadioButton(fromPdf);
    group->addButton(first, 0);
    group->addButton(second, 1);
    first->setChecked(true);
    grid->addWidget(first, row, 1);
    grid->addWidget(second, row, 3);
    return group;
}
} // namespace

OutputNameFields::OutputNameFields(QWidget *parent)
    : QWidget(parent),
      m_comOutputFolder(macroBox({QStringLiteral("{Documents}/Tamberlo/"), QStringLiteral("{Documents}"),
                                  QStringLiteral("{Downloads}")},
                                 QStringLiteral("comOutputFolder"))),
      m_comOutputName(macroBox(kNameMacros, QStringLiteral("comOutputName"))),
      m_comTitle(macroBox(kNameMacros, QStringLiteral("comTitle"))),
      m_btnBrowseOutputFolder(new QPushButton(outputNameFieldsText("Browse...")))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(outputNameFieldsText("Output folder:")), 0, 0);
    // The groups are made in the body and not in the initializer list because choice() needs the
    // grid.
    m_mxToPDFFolder = choice(this, grid, 0, QString(), outputNameFieldsText("The PDF's folder"));
    grid->addWidget(m_comOutputFolder, 0, 2);
    grid->addWidget(m_btnBrowseOutputFolder, 0, 4);
    grid->addWidget(new QLabel(outputNameFieldsText("Book name:")), 1, 0);
    m_mxNameFromPDF = choice(this, grid, 1, QString(), outputNameFieldsText("The PDF's file name"));
    grid->addWidget(m_comOutputName, 1, 2);
    grid->addWidget(new QLabel(outputNameFieldsText("Title:")), 2, 0);
    m_mxTitleFromPDF = choice(this, grid, 2, QString(), outputNameFieldsText("The PDF's title"));
    grid->addWidget(m_comTitle, 2, 2);
    grid->setColumnStretch(2, 1);
    for (QButtonGroup *group : {m_mxToPDFFolder, m_mxNameFromPDF, m_mxTitleFromPDF}) {
        // The typed button has no caption, since the box beside it explains it; screen readers
        // need this name instead.
        group->button(0)->setAccessibleName(outputNameFieldsText("Typed"));
        connect(group, &QButtonGroup::idClicked, this, [this] {
            // Runs before the signal, so listeners find the fields already enabled or disabled to
            // match the click.
            followChoices();
            emit changed();
        });
    }
    for (QComboBox *box : {m_comOutputFolder, m_comOutputName, m_comTitle})
        connect(box, &QComboBox::currentTextChanged, this, &OutputNameFields::changed);
    connect(m_btnBrowseOutputFolder, &QPushButton::clicked, this, &OutputNameFields::onBrowseOutputFolder);
}

void OutputNameFields::load(const ItemForBatchView &item)
{
    // Setting the texts would otherwise emit changed() through currentTextChanged for values the
    // user never touched. The radio groups need no blocker, as setChecked() doesn't emit
    // idClicked.
    const QSignalBlocker folder(m_comOutputFolder), name(m_comOutputName), title(m_comTitle);
    m_comOutputFolder->setCurrentText(item.convertPara().strOutputFolder());
    m_comOutputName->setCurrentText(item.convertPara().strOutputName());
    m_comTitle->setCurrentText(item.convertPara().strTitle());
    // Any flag other than 0 selects the PDF's side, while save() writes back just 0 or 1.
    m_mxToPDFFolder->button(item.iToSourceFolder() ? 1 : 0)->setChecked(true);
    m_mxNameFromPDF->button(item.iNameFromPDF() ? 1 : 0)->setChecked(true);
    m_mxTitleFromPDF->button(item.iTitleFromPDF() ? 1 : 0)->setChecked(true);
    followChoices();
}

void OutputNameFields::save(ItemForBatchView &item) const
{
    // The texts are stored even when the PDF's side is chosen, so a typed name comes back if the
    // user later returns to it.
    item.convertPara().setStrOutputFolder(m_comOutputFolder->currentText());
    item.convertPara().setStrOutputName(m_comOutputName->currentText());
    item.convertPara().setStrTitle(m_comTitle->currentText());
    item.setIToSourceFolder(m_mxToPDFFolder->checkedId() == 1 ? 1 : 0);
    item.setINameFromPDF(m_mxNameFromPDF->checkedId() == 1 ? 1 : 0);
    item.setITitleFromPDF(m_mxTitleFromPDF->checkedId() == 1 ? 1 : 0);
}

void OutputNameFields::followChoices()
{
    // Comparing with 1 makes a group without a checked button count as typed, the same as in
    // save().
    const bool typedFolder = m_mxToPDFFolder->checkedId() != 1;
    m_comOutputFolder->setEnabled(typedFolder && isEnabled());
    m_btnBrowseOutputFolder->setEnabled(typedFolder && isEnabled());
    m_comOutputName->setEnabled(m_mxNameFromPDF->checkedId() != 1);
    m_comTitle->setEnabled(m_mxTitleFromPDF->checkedId() != 1);
}

void OutputNameFields::onBrowseOutputFolder()
{
    // Macros are replaced only to find a start folder; the box keeps its text. If the result is
    // not an existing folder, the dialog starts in the documents folder.
    const QString typed = ItemForBatchView::replaceMacroString(m_comOutputFolder->currentText(), QString());
    const QString start = QFileInfo(typed).isDir()
                              ? typed
                              : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A set m_chooser takes the place of the file dialog; it receives the start folder and must
    // return an empty string for no choice.
    const QString chosen = m_chooser ? m_chooser(start)
                                     : QFileDialog::getExistingDirectory(
                                           this, outputNameFieldsText("Choose folder"), start);
    if (chosen.isEmpty())
        return;
    // The chosen path replaces the whole text, macros included.
    m_comOutputFolder->setCurrentText(QDir::cleanPath(chosen));
    // A different path has already been reported through currentTextChanged, so listeners can hear
    // changed() twice; this one also covers picking the folder that was already shown.
    emit changed();
}
