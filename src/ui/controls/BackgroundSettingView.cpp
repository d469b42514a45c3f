/*
 * Builds a panel with a scrolling icon list above a message line and a row of buttons. The
 * constructor makes only the model, so pictures can be loaded before any part is on show.
 * loadDispViewInf() then creates the widgets and connects the list to that model. The parts are
 * held in guarded pointers, which turn null when a widget is deleted.
 */
#include "ui/controls/BackgroundSettingView.h"

#include "core/AppStrings.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/FlowLayout.h"

#include <QVBoxLayout>

namespace {
// Given to both the model and the list, so that the thumbnails and the room for them agree.
constexpr QSize kThumbnailSize(96, 96);
}

BackgroundSettingView::BackgroundSettingView(QWidget *parent)
    : QWidget(parent)
    , m_itemModel(new TmplStyleItemModel(this))
{
    m_itemModel->setThumbnailSize(kThumbnailSize);
}

QAbstractScrollArea *BackgroundSettingView::scrollView() const
{
    return m_imageView;
}

// The new button becomes a child of the tip area, so m_tipView must be created before this is
// called.
SdButton *BackgroundSettingView::makeButton(const QString &key, const QString &title, const QString &iconName)
{
    const QString text = loadAppString(key, title);
    auto *button = new SdButton(AppIcon::named(iconName), text, m_tipView);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void BackgroundSettingView::loadDispViewInf()
{
    // The tip area serves as the sign that the panel is already built.
    if (m_tipView)
        return;
    m_imageView = new QListView(this);
    m_imageView->setViewMode(QListView::IconMode);
    // The pictures are laid out again whenever the width changes, so the list can do without a
    // horizontal scroll bar.
    m_imageView->setResizeMode(QListView::Adjust);
    m_imageView->setMovement(QListView::Static);
    m_imageView->setIconSize(kThumbnailSize);
    m_imageView->setWordWrap(true);
    m_imageView->setSpacing(6);
    m_imageView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_imageView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_imageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_imageView->setModel(m_itemModel);
    m_imageView->setAccessibleName(
        loadAppString(QStringLiteral("BackgroundSettingV-Pictures"), QStringLiteral("Pictures")));

    m_tipView = new QWidget(this);
    m_tipLayout = new QVBoxLayout(m_tipView);
    m_tipLayout->setContentsMargins(4, 4, 4, 2);
    m_lblMessage = new QLabel(m_tipView);
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setTextInteractionFlags(Qt::NoTextInteraction);
    m_tipLayout->addWidget(m_lblMessage);

    m_btnOnline = makeButton(QStringLiteral("BackgroundSettingV-Online"), QStringLiteral("Online"),
                             QStringLiteral("downloadLogo"));
    m_btnNew = makeButton(QStringLiteral("BackgroundSettingV-New"), QStringLiteral("New"), QStringLiteral("list-add"));
    m_btnRemove = makeButton(QStringLiteral("BackgroundSettingV-Remove"), QStringLiteral("Remove"),
                             QStringLiteral("list-remove"));
    // The pane may be narrower than the three buttons: they wrap.
    auto *buttonRow = new FlowLayout;
    buttonRow->addWidget(m_btnOnline);
    buttonRow->addWidget(m_btnNew);
    buttonRow->addWidget(m_btnRemove);
    m_tipLayout->addLayout(buttonRow);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The stretch of 1 gives spare height to the list and not to the tip area.
    column->addWidget(m_imageView, 1);
    column->addWidget(m_tipView);
}

void BackgroundSettingView::removePickerButtons()
{
    // Deleting at once clears the guarded pointers, so the accessors answer null straight away. A
    // repeated call deletes null, which does nothing.
    delete m_btnOnline;
    delete m_btnNew;
    delete m_btnRemove;
}
