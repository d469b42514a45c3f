/*
 * Edits the tabs of a list one after another in a small dialog, writing straight into the delegate
 * it was given. m_currentRow says which tab the fields show; a row outside the list means they
 * hold a proposal that is not stored yet. Next saves and then loads the following tab or proposes
 * a new one, Previous steps back, and Close saves what is there. Since each step writes at once,
 * leaving the window undoes nothing.
 */
#include "ui/features/BookmarkTabSetting.h"

#include "book/BookMarkTabs.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/NamedWidget.h"
#include "ui/features/BookMarkTabsDelegate.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The English text forms the end of the key, so "Next" is looked up as "BookmarkTabS-Next";
// rewording it changes the key.
QString text(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("BookmarkTabS-") + word, word);
}
} // namespace

// A page count below 1 is raised to 1. The fields are filled at the end, once the widgets exist
// and the row is settled.
BookmarkTabSetting::BookmarkTabSetting(BookMarkTabsDelegate &tabs, Type type, int currentRow, int totalPage,
                                       QWidget *parent)
    : QDialog(parent)
    , m_tabs(tabs)
    , m_type(type)
    , m_currentRow(currentRow)
    , m_totalPage(std::max(1, totalPage))
    , m_txtCaption(named(new QLineEdit(this), "txtCaption"))
    , m_txtPage(named(new QLineEdit(this), "txtPage"))
    , m_btnColor(named(new QPushButton(this), "btnColor"))
    , m_lblTip(named(new QLabel(this), "lblTip"))
    , m_btnCancel(named(new QPushButton(text("Close"), this), "btnCancel"))
    , m_btnPrevious(named(new QPushButton(text("Previous"), this), "btnPrevious"))
    , m_btnNext(named(new QPushButton(text("Next"), this), "btnNext"))
    , m_btnAutoChangeColor(named(new QCheckBox(text("New tabs get a random colour"), this), "btnAutoChangeColor"))
{
    setObjectName(QStringLiteral("BookmarkTabSetting"));
    setWindowTitle(type == EditMode ? text("Modify Bookmark Tab") : text("Add Bookmark Tab"));
    // Six digits at most, so toInt() cannot overflow. An empty field can still occur while typing;
    // onNext() checks for it.
    m_txtPage->setValidator(new QIntValidator(0, 999999, m_txtPage));
    m_btnColor->setMinimumSize(64, 24);
    m_btnCancel->setToolTip(text("Close window."));
    m_btnColor->setToolTip(text("Choose the tab background color."));
    m_btnNext->setToolTip(text("Save the current item and switch to next one.You may press ENTER key instead of."));
    m_btnPrevious->setToolTip(text("switch to previous item.You may press COMMAND+LEFT key instead of.")
                                  .replace(QStringLiteral("COMMAND+LEFT"), QStringLiteral("Alt+Left")));
    m_btnAutoChangeColor->setChecked(true);
    // Return in either text field presses Next, which is what the hint promises.
    m_btnNext->setDefault(true);
    m_btnNext->setAutoDefault(true);
    // Alt+Left: a text field keeps Ctrl+Left for moving by words.
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, [this] { onPrevious(); });

    QString tip = text("Please directly press ENTER key to save and switch to next item. ${ADD_TIP} Press COMMAND+LEFT key "
                       "to switch to previous item.");
    // In edit mode the placeholder goes together with the blanks around it, leaving a single blank
    // between the two sentences.
    if (type == EditMode)
        tip.replace(QStringLiteral(" ${ADD_TIP} "), QStringLiteral(" "));
    else
        tip.replace(QStringLiteral("${ADD_TIP}"), text("Create new item in \"Add bookmark Tab\" mode."));
    // The key the hint names is Alt+Left here.
    m_lblTip->setText(tip.replace(QStringLiteral("COMMAND+LEFT"), QStringLiteral("Alt+Left")));
    m_lblTip->setWordWrap(true);

    auto *fields = new QFormLayout;
    fields->addRow(text("Caption:"), m_txtCaption);
    fields->addRow(text("Page:"), m_txtPage);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_btnColor);
    colorRow->addWidget(m_btnAutoChangeColor);
    colorRow->addStretch();
    fields->addRow(text("Color:"), colorRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    buttons->addWidget(m_btnPrevious);
    buttons->addWidget(m_btnNext);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_lblTip);
    layout->addLayout(buttons);

    connect(m_btnNext, &QPushButton::clicked, this, &BookmarkTabSetting::onNext);
    connect(m_btnPrevious, &QPushButton::clicked, this, &BookmarkTabSetting::onPrevious);
    connect(m_btnCancel, &QPushButton::clicked, this, &BookmarkTabSetting::onClose);
    connect(m_btnColor, &QPushButton::clicked, this, &BookmarkTabSetting::onColorSelect);

    const int count = m_tabs.rowCount();
    // With 5 tabs, row 9 becomes 4 and row -1 becomes 0. In the other mode the row is kept, since
    // one past the end stands for a new tab.
    if (m_type == EditMode)
        m_currentRow = count == 0 ? 0 : std::clamp(m_currentRow, 0, count - 1);
    // An empty list leads to a proposal for page 1; otherwise the proposal lies two after the last
    // tab's page, so 7 gives 9.
    if (namesTab(m_currentRow))
        loadCurrentItem();
    else
        proposeNewTab(count == 0 ? 1 : m_tabs.item(count - 1).pageIndex() + 2);
}

bool BookmarkTabSetting::namesTab(int row) const
{
    return row >= 0 && row < m_tabs.rowCount();
}

// m_color keeps the colour as given. Only the button's swatch takes on the opacity shared by the
// tabs, so that it resembles the real tab; the opacity never reaches the stored colour.
void BookmarkTabSetting::setColor(const QColor &color)
{
    m_color = color;
    QColor shown = color;
    shown.setAlphaF(std::clamp(m_tabs.bookmarkTabs()->alpha(), 0.0f, 1.0f));
    m_btnColor->setStyleSheet(QStringLiteral("QPushButton#btnColor { background-color: %1; border: 1px solid palette(mid); }")
                                  .arg(shown.name(QColor::HexArgb)));
    m_btnColor->setAccessibleName(text("Color") + QLatin1Char(' ') + ColorText::colorToHexRGB(color));
}

// The row must name a tab; callers check namesTab() first.
void BookmarkTabSetting::loadCurrentItem()
{
    const BookMarkTab tab = m_tabs.item(m_currentRow);
    setColor(ColorText::colorFromHexRGB(tab.color()));
    m_txtCaption->setText(tab.caption());
    m_txtPage->setText(QString::number(tab.pageIndex()));
    m_txtCaption->setFocus();
    m_txtCaption->selectAll();
}

// Fills the fields only; no tab is added until saveCurrentItem(). With the box unchecked, the
// colour of the previous tab carries over.
void BookmarkTabSetting::proposeNewTab(int page)
{
    m_txtCaption->clear();
    m_txtPage->setText(QString::number(page));
    if (m_btnAutoChangeColor->isChecked() || !m_color.isValid())
        setColor(BookMarkTabsDelegate::generateColorByRand());
    m_txtCaption->setFocus();
}

// Does nothing for a proposal, which has no row yet. The fields go into a copy, and setItem() is
// called only if that copy differs from the stored tab.
void BookmarkTabSetting::modifyCurrentItem()
{
    if (!namesTab(m_currentRow))
        return;
    BookMarkTab tab = m_tabs.item(m_currentRow);
    tab.setCaption(m_txtCaption->text());
    tab.setPageIndex(m_txtPage->text().toInt());
    tab.setColor(m_color.isValid() ? ColorText::colorToHexRGB(m_color) : QStringLiteral("0x000000"));
    if (!(tab == m_tabs.item(m_currentRow)))
        m_tabs.setItem(m_currentRow, tab);
}

// Edit mode never adds a tab and stops at the last row. In the other mode, with 3 tabs and row 3,
// a blank tab is appended, filled as row 3, and the row moves to 4, which makes onNext() propose
// another.
void BookmarkTabSetting::saveCurrentItem()
{
    if (m_type == EditMode) {
        modifyCurrentItem();
        if (m_currentRow < m_tabs.rowCount() - 1)
            ++m_currentRow;
        return;
    }
    if (!namesTab(m_currentRow)) {
        m_currentRow = m_tabs.rowCount();
        // Appended first, because modifyCurrentItem() skips a row that is not in the list.
        m_tabs.append(BookMarkTab());
    }
    modifyCurrentItem();
    ++m_currentRow;
}

void BookmarkTabSetting::onNext()
{
    if (m_txtCaption->text().isEmpty() || m_txtPage->text().isEmpty())
        return;
    const int page = m_txtPage->text().toInt();
    saveCurrentItem();
    // In edit mode the last tab is simply loaded again, so the proposal below is not reached while
    // the list has tabs.
    if (namesTab(m_currentRow)) {
        loadCurrentItem();
        return;
    }
    const int proposed = page + 2;
    // With 10 pages, saving page 8 proposes 10 without a question, while page 9 proposes 11 and
    // asks. A yes holds for as long as the window lives; a no closes it, with the tab just entered
    // already saved.
    if (proposed > m_totalPage && !m_outOfRangeAnswered) {
        if (!LogAlert::showYesNoAlert(text("Attention!"),
                                      text("The page %i out of range,Are you sure you want continue generate the tab?")
                                          .replace(QStringLiteral("%i"), QString::number(proposed)))) {
            done(0);
            return;
        }
        m_outOfRangeAnswered = true;
    }
    proposeNewTab(proposed);
}

// A proposal is dropped rather than saved: with 3 tabs and row 3, the window goes to row 2. At row
// 0 the tab is saved and loaded again.
void BookmarkTabSetting::onPrevious()
{
    modifyCurrentItem();
    if (m_currentRow > 0)
        --m_currentRow;
    if (namesTab(m_currentRow))
        loadCurrentItem();
}

void BookmarkTabSetting::onClose()
{
    // An existing tab is saved as it stands, but a proposal becomes a tab only if both caption and
    // page are filled in.
    if (namesTab(m_currentRow))
        modifyCurrentItem();
    else if (!m_txtCaption->text().isEmpty() && !m_txtPage->text().isEmpty())
        saveCurrentItem();
    done(1);
}

void BookmarkTabSetting::onColorSelect()
{
    QColorDialog dialog(m_color, this);
    connect(&dialog, &QColorDialog::currentColorChanged, this, [this](const QColor &color) {
        if (color.isValid())
            setColor(color);
    });
    // Kept because the dialog's live preview changes m_color through setColor(); cancelling puts
    // this colour back.
    const QColor before = m_color;
    if (dialog.exec() == QDialog::Accepted)
        setColor(dialog.selectedColor());
    else
        setColor(before);
}
