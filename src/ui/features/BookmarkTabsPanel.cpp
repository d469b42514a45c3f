/*
 * Edits the bookmark tabs of one book in a table, together with their transparency and their
 * side-or-top placement. The model holds the BookMarkTabs object being shown, and the panel's
 * controls write into that object through the model. The alpha text field is the source for the
 * book's transparency: slider moves go into the text first, and takeAlpha() then reads the text.
 * Selection, move and removal go through ListEditing, while adding and editing open a
 * BookmarkTabSetting dialog on the same model. Handlers are connected after the initial values are
 * set, so construction announces no change.
 */
#include "ui/features/BookmarkTabsPanel.h"

#include "book/BookMarkTabs.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/features/BookMarkTabsDelegate.h"
#include "ui/features/BookmarkTabSetting.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kDragType = QStringLiteral("BookmarkTabsDataType");

// The English text is part of the lookup key, so "Add" is looked up as "SorvaneAppD-Add".
// Rewording a label here therefore also changes the key its translation is found under.
QString bookmarkTabsPanelText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("SorvaneAppD-") + word, word);
}

QPushButton *textButton(const char *title, const char *tip, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(bookmarkTabsPanelText(title), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(bookmarkTabsPanelText(tip));
    return button;
}

QString alphaText(int sliderValue)
{
    return QString::asprintf("%0.2f", sliderValue / 100.0);
}
} // namespace

BookmarkTabsPanel::BookmarkTabsPanel(QWidget *parent)
    : QWidget(parent)
    , m_model(new BookMarkTabsDelegate(this))
    , m_list(new QTableView(this))
    , m_btnAddItem(textButton("Add", "Add bookmark tab", "btnAddItem", this))
    , m_btnEditItem(textButton("Edit", "edit bookmark tab", "btnEditItem", this))
    , m_btnRandColor(textButton("Random Colours", "random to change the tab colors", "btnRandColor", this))
    , m_btnRemoveSelected(textButton("Remove", "remove the selected item(s)", "btnRemoveSelected", this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_txtAlpha(new QLineEdit(this))
    , m_btnTabsSide(new QCheckBox(bookmarkTabsPanelText("On the side"), this))
{
    setObjectName(QStringLiteral("bookmarkTabsView"));
    m_list->setObjectName(QStringLiteral("outlineBookMarkTip"));
    // The model has to be set before buildLayout(), which addresses header sections by column, and
    // before the selection model is connected below, because setModel() gives the view a new one.
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_listEditing = new ListEditing(m_list, kDragType);
    m_btnTabsMoveUp = ListEditing::listButton(QStringLiteral("flashMenuUp"), bookmarkTabsPanelText("move the selected items upwards."),
                                              QStringLiteral("btnTabsMoveUp"), this);
    m_btnTabsMoveDown = ListEditing::listButton(QStringLiteral("flashMenuDown"), bookmarkTabsPanelText("move the selected items downwards."),
                                                QStringLiteral("btnTabsMoveDown"), this);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setRange(0, 100);
    m_txtAlpha->setObjectName(QStringLiteral("txtAlpha"));
    m_txtAlpha->setMaximumWidth(64);
    m_btnTabsSide->setObjectName(QStringLiteral("btnTabsSide"));
    buildLayout();

    const AppSettings &settings = AppSettings::shareInstance();
    // The order matters: the text is derived from the slider, and takeAlpha() then copies the text
    // into the model's tabs.
    m_slider->setValue(settings.bookmarkTabAlpha());
    m_txtAlpha->setText(alphaText(m_slider->value()));
    m_btnTabsSide->setChecked(settings.topOrSide() == QLatin1String("Side"));
    takeAlpha();
    setTabsStringByState();

    connect(m_btnAddItem, &QPushButton::clicked, this, &BookmarkTabsPanel::onAddBookmarkTab);
    connect(m_btnEditItem, &QPushButton::clicked, this, &BookmarkTabsPanel::onEditBookmarkTab);
    connect(m_btnRandColor, &QPushButton::clicked, this, &BookmarkTabsPanel::onRandomTabColors);
    connect(m_btnRemoveSelected, &QPushButton::clicked, this, &BookmarkTabsPanel::onRemoveBookmarkTabs);
    connect(m_btnTabsMoveUp, &QToolButton::clicked, this, &BookmarkTabsPanel::onTabsMoveUp);
    connect(m_btnTabsMoveDown, &QToolButton::clicked, this, &BookmarkTabsPanel::onTabsMoveDown);
    connect(m_slider, &QSlider::valueChanged, this, &BookmarkTabsPanel::onTabsAlphaChange);
    connect(m_txtAlpha, &QLineEdit::textEdited, this, &BookmarkTabsPanel::onAlphaTyped);
    connect(m_btnTabsSide, &QCheckBox::toggled, this, &BookmarkTabsPanel::onTabsSideChange);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BookmarkTabsPanel::onBookmarkTabSelectionChange);
    // Moving or removing rows can change which moves are still possible even when the same tabs
    // stay selected, so the buttons are worked out again after list changes too.
    connect(m_listEditing, &ListEditing::listChanged, this, &BookmarkTabsPanel::onBookmarkTabSelectionChange);
    connect(m_model, &BookMarkTabsDelegate::tabsChanged, this, &BookmarkTabsPanel::tabsChanged);
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == BookMarkTabsDelegate::ColorColumn)
            onChooseColor(index.row());
    });
    onBookmarkTabSelectionChange();
}

// Needs the two move buttons, which the constructor makes in its body and not in the initialiser
// list. The caption column takes the width that the page and colour columns leave over.
void BookmarkTabsPanel::buildLayout()
{
    m_list->horizontalHeader()->setSectionResizeMode(BookMarkTabsDelegate::CaptionColumn, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(BookMarkTabsDelegate::PageColumn, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(BookMarkTabsDelegate::ColorColumn, QHeaderView::ResizeToContents);
    auto *buttons = new QHBoxLayout;
    for (QWidget *button : std::initializer_list<QWidget *>{m_btnAddItem, m_btnEditItem, m_btnRemoveSelected})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_btnTabsMoveUp);
    buttons->addWidget(m_btnTabsMoveDown);
    auto *colours = new QHBoxLayout;
    colours->addWidget(m_btnRandColor);
    colours->addStretch();
    colours->addWidget(m_btnTabsSide);
    auto *look = new QHBoxLayout;
    auto *alphaLabel = new QLabel(bookmarkTabsPanelText("Transparency:"), this);
    alphaLabel->setBuddy(m_slider);
    look->addWidget(alphaLabel);
    look->addWidget(m_slider, 1);
    look->addWidget(m_txtAlpha);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addLayout(colours);
    layout->addLayout(look);
}

std::shared_ptr<BookMarkTabs> BookmarkTabsPanel::bookmarkTabs() const
{
    return m_model->bookmarkTabs();
}

void BookmarkTabsPanel::setBookmarkTabs(std::shared_ptr<BookMarkTabs> tabs)
{
    m_model->setBookmarkTabs(std::move(tabs));
    // Read back from the model, since the pointer passed in has been moved from. An empty side
    // marks tabs without settings of their own; setTabsStringByState() fills it in, so the same
    // tabs count as having their own the next time they are shown.
    const BookMarkTabs &shown = *m_model->bookmarkTabs();
    if (shown.topOrSide().isEmpty()) {
        // New tabs take the panel's settings; a book's own keep theirs.
        takeAlpha();
        setTabsStringByState();
    } else {
        // The blockers keep the two change handlers from running, so showing a book neither writes
        // to it nor emits tabsChanged(). A stored alpha of 0.357 puts the slider at 36 and the
        // text at "0.36" while the book keeps 0.357; 1.4 is clamped and shown as "1.00".
        const QSignalBlocker quietSlider(m_slider);
        const QSignalBlocker quietSide(m_btnTabsSide);
        m_slider->setValue(qRound(std::clamp(shown.alpha(), 0.0f, 1.0f) * 100));
        m_txtAlpha->setText(alphaText(m_slider->value()));
        m_btnTabsSide->setChecked(shown.topOrSide() == QLatin1String("Side"));
    }
    onBookmarkTabSelectionChange();
}

// Reads the text and not the slider, so callers must bring the text up to date first. Text that is
// no number would become 0.
void BookmarkTabsPanel::takeAlpha()
{
    m_model->bookmarkTabs()->setAlpha(m_txtAlpha->text().toFloat());
    m_model->refresh();
}

void BookmarkTabsPanel::setTabsStringByState()
{
    m_model->bookmarkTabs()->setTopOrSide(m_btnTabsSide->isChecked() ? QStringLiteral("Side") : QStringLiteral("Top"));
}

void BookmarkTabsPanel::onBookmarkTabSelectionChange()
{
    const QList<int> rows = m_listEditing->selectedRows();
    const int count = m_model->rowCount();
    m_btnEditItem->setEnabled(!rows.isEmpty());
    m_btnRemoveSelected->setEnabled(!rows.isEmpty());
    if (rows.isEmpty()) {
        m_btnTabsMoveUp->setEnabled(false);
        m_btnTabsMoveDown->setEnabled(false);
    } else if (rows.size() < count) {
        // The selection moves as one block, so its first row limits the way up and its last row
        // the way down. With five tabs and rows 0 and 2 selected, up is disabled and down is
        // enabled.
        m_btnTabsMoveUp->setEnabled(rows.first() > 0);
        m_btnTabsMoveDown->setEnabled(rows.last() < count - 1);
    }
}

void BookmarkTabsPanel::openEditor(int type, int row)
{
    takeAlpha();
    // The editor keeps a reference to the model and works on it directly, so nothing is copied
    // back after it closes. Without a page count callback the book counts as one page long.
    BookmarkTabSetting editor(*m_model, BookmarkTabSetting::Type(type), row, m_pageCount ? m_pageCount() : 1, this);
    m_runner.run(editor);
}

void BookmarkTabsPanel::onAddBookmarkTab()
{
    // The row count is one past the last row, the place of the tab about to be added.
    openEditor(BookmarkTabSetting::AddMode, m_model->rowCount());
}

void BookmarkTabsPanel::onEditBookmarkTab()
{
    const QList<int> rows = m_listEditing->selectedRows();
    openEditor(BookmarkTabSetting::EditMode, rows.isEmpty() ? 0 : rows.first());
}

void BookmarkTabsPanel::onRandomTabColors()
{
    // Works on a copy of the list and writes it back row by row. Each tab gets a new colour,
    // selected or not; the selection is only remembered so that it can be restored after the
    // writes.
    QList<BookMarkTab> tabs = m_model->items();
    for (BookMarkTab &tab : tabs)
        tab.setColor(ColorText::colorToHexRGB(BookMarkTabsDelegate::generateColorByRand()));
    const QList<int> selected = m_listEditing->selectedRows();
    for (int row = 0; row < tabs.size(); ++row)
        m_model->setItem(row, tabs.at(row));
    m_listEditing->selectRows(selected);
    emit tabsChanged();
}

void BookmarkTabsPanel::onRemoveBookmarkTabs()
{
    if (m_listEditing->selectedRows().isEmpty())
        return;
    m_listEditing->removeSelected();
}

void BookmarkTabsPanel::onTabsMoveUp()
{
    // Ends an edit in progress first; the rows taken are those selected before.
    const QList<int> rows = m_listEditing->selectedRows();
    m_list->setCurrentIndex(m_list->currentIndex());
    // Setting the current index also selects it and can drop the other rows, so the remembered
    // rows are selected again before the move.
    m_listEditing->selectRows(rows);
    m_listEditing->moveUp();
}

void BookmarkTabsPanel::onTabsMoveDown()
{
    const QList<int> rows = m_listEditing->selectedRows();
    m_list->setCurrentIndex(m_list->currentIndex());
    m_listEditing->selectRows(rows);
    m_listEditing->moveDown();
}

void BookmarkTabsPanel::onTabsAlphaChange()
{
    const QString shown = alphaText(m_slider->value());
    // When the text already shows this value, neither the book nor the text is touched. setText()
    // does not emit textEdited, so onAlphaTyped() is not called in return.
    if (m_txtAlpha->text() == shown)
        return;
    m_txtAlpha->setText(shown);
    takeAlpha();
    emit tabsChanged();
}

// Runs on each keystroke. Empty text, a non-number or a value outside 0 to 1 is replaced at once
// by the slider's value.
void BookmarkTabsPanel::onAlphaTyped()
{
    bool number = false;
    const double value = m_txtAlpha->text().toDouble(&number);
    if (!number || value < 0 || value > 1) {
        m_txtAlpha->setText(alphaText(m_slider->value()));
    } else {
        // Without the blocker onTabsAlphaChange() would rewrite the text while the user types:
        // 0.357 sets the slider to 36, and the text would turn into "0.36". As it is, the book
        // receives 0.357.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(qRound(value * 100));
    }
    takeAlpha();
}

void BookmarkTabsPanel::onTabsSideChange()
{
    setTabsStringByState();
    emit tabsChanged();
}

void BookmarkTabsPanel::onChooseColor(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QColor before = ColorText::colorFromHexRGB(m_model->item(row).color());
    const QColor chosen = QColorDialog::getColor(before, this, bookmarkTabsPanelText("Tab color"));
    // A cancelled colour dialog returns an invalid colour, which leaves the tab as it was.
    if (chosen.isValid())
        m_model->setData(m_model->index(row, BookMarkTabsDelegate::ColorColumn), ColorText::colorToHexRGB(chosen));
}

void BookmarkTabsPanel::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    delegate.removeDroppedRows();
}
