/*
 * Edits a copy of a group's name and description in a small form. The constructor puts the given
 * group, or an empty one, into m_group and fills the fields from it. The handler of the accepted
 * signal is the one place that writes the fields back, while typing in the name field decides
 * whether OK is enabled.
 */
#include "ui/online/ModifyGroup.h"

#include "core/AppStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString modifyGroupText(const char *english)
{
    return loadAppText("ModifyGroup-", english);
}
} // namespace

ModifyGroup::ModifyGroup(const std::optional<BookGroup> &group, QWidget *parent)
    : QDialog(parent)
    , m_group(group.value_or(BookGroup()))
{
    setObjectName(QStringLiteral("modifyGroup"));
    setWindowTitle(group ? modifyGroupText("Modify Group") : modifyGroupText("Add Group"));
    m_title = new QLineEdit(m_group.GroupName.value_or(QString()));
    m_title->setObjectName(QStringLiteral("txtTitle"));
    m_title->installEventFilter(this);
    m_description = new QPlainTextEdit(m_group.GroupDecription.value_or(QString()));
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setTabChangesFocus(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    auto *form = new QFormLayout;
    form->addRow(modifyGroupText("Name:"), m_title);
    form->addRow(modifyGroupText("Description:"), m_description);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, 240);

    // A rename may start from an empty name; a new group needs one.
    m_ok->setEnabled(group.has_value());
    // Applies to a rename too: it may open with an empty name and OK enabled, but editing the name
    // down to nothing disables OK.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Only the two texts are replaced; whatever else the given group carried stays in m_group.
        m_group.GroupName = m_title->text();
        m_group.GroupDecription = m_description->toPlainText();
        accept();
    });
}

// Swallows Return and Enter in the name field, so they never reach the dialog's default-button
// handling. The description is not watched and takes them as line breaks.
bool ModifyGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
