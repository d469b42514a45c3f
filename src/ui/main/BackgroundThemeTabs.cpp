/*
 * Builds the background and theme panels, fills them from their catalogues and carries out what
 * the user picks there. Backgrounds are written as a property of the current book, while themes go
 * through the delegate's template switch. Each reload replaces a panel's list and then renews the
 * tips of both panels, which are worked out from the book itself and not from the last click.
 * addTabs() has to run before the other methods, since it creates the panels they use.
 */
#include "ui/main/BackgroundThemeTabs.h"

#include "ui/galleries/BGWebView.h"
#include "ui/galleries/OnlineWebView.h"

#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "core/AppStrings.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/CatalogueSettingView.h"
#include "ui/main/DesignArea.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/main/TemplateCommands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {
QString backgroundThemeTabsText(const QString &english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + english, english);
}

const QString kBackgroundKey = QStringLiteral("mainbgImgUrl");
} // namespace

// Only the references are stored here, so the delegate and the commands must outlive this object.
// The panels stay null until addTabs().
BackgroundThemeTabs::BackgroundThemeTabs(SorvaneAppDelegate &delegate, TemplateCommands &commands, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_commands(commands)
{
}

void BackgroundThemeTabs::addTabs()
{
    MainTabView *tabs = m_delegate.mainWindow()->tabView();

    m_backgroundSettingView = new CatalogueSettingView(backgroundThemeTabsText(QStringLiteral("background")), true);
    m_backgroundSettingView->setObjectName(QStringLiteral("backgroundSettingView"));
    // The panel's buttons are used only after this call, which sets up its controls.
    m_backgroundSettingView->loadDispViewInf();
    m_backgroundSettingView->btnNew()->setText(backgroundThemeTabsText(QStringLiteral("Custom background")));
    m_backgroundSettingView->btnNew()->setToolTip(
        backgroundThemeTabsText(QStringLiteral("Select an image as background(*.png|*.jpg), and apply to project.")));
    connect(m_backgroundSettingView->btnNew(), &QAbstractButton::clicked, this, &BackgroundThemeTabs::onCustomBackground);
    connect(m_backgroundSettingView->btnRemove(), &QAbstractButton::clicked, this, &BackgroundThemeTabs::onRemoveBackgrounds);
    connect(m_backgroundSettingView, &CatalogueSettingView::itemApplied, this, &BackgroundThemeTabs::applyBackground);
    m_backgroundSettingView->btnOnline()->setObjectName(QStringLiteral("btnOnlineBackgrounds"));
    connect(m_backgroundSettingView->btnOnline(), &QPushButton::clicked, this, &BackgroundThemeTabs::onOnlineBackgrounds);
    // The theme panel does not exist yet, so the updateTips() inside this call returns without
    // doing anything. The tips are set once both panels are there.
    reloadBackgrounds();
    auto *background = new MainTabViewItem(QStringLiteral("background"), tabs);
    background->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Background1"), QStringLiteral("Background")));
    background->setView(m_backgroundSettingView);
    tabs->addItem(background);

    m_themeSettingView = new CatalogueSettingView(backgroundThemeTabsText(QStringLiteral("theme")), false);
    m_themeSettingView->setObjectName(QStringLiteral("themeSettingView"));
    m_themeSettingView->loadDispViewInf();
    m_themeSettingView->btnNew()->setText(backgroundThemeTabsText(QStringLiteral("Import Theme")));
    m_themeSettingView->btnNew()->setToolTip(backgroundThemeTabsText(QStringLiteral("Installed a selected theme,and apply to project")));
    // The themes' gallery is the template picker's.
    m_themeSettingView->btnOnline()->setObjectName(QStringLiteral("btnOnlineThemes"));
    connect(m_themeSettingView->btnOnline(), &QPushButton::clicked, &m_commands, &TemplateCommands::onSelectOnlineTemplate);
    // Importing is left to the commands object; its themesChanged signal comes back to
    // reloadThemes(), so the panel follows imports started elsewhere too.
    connect(m_themeSettingView->btnNew(), &QAbstractButton::clicked, &m_commands, &TemplateCommands::onImportThem);
    connect(m_themeSettingView->btnRemove(), &QAbstractButton::clicked, this, &BackgroundThemeTabs::onRemoveThemes);
    connect(m_themeSettingView, &CatalogueSettingView::itemApplied, this, &BackgroundThemeTabs::applyTheme);
    connect(&m_commands, &TemplateCommands::themesChanged, this, &BackgroundThemeTabs::reloadThemes);
    reloadThemes();
    auto *theme = new MainTabViewItem(QStringLiteral("theme"), tabs);
    theme->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Theme1"), QStringLiteral("Theme")));
    theme->setView(m_themeSettingView);
    tabs->addItem(theme);
    // The tips tell the book's own background and theme, whatever changed them.
    connect(&m_delegate, &SorvaneAppDelegate::undoStateChanged, this, &BackgroundThemeTabs::updateTips);
    updateTips();
}

void BackgroundThemeTabs::updateTips()
{
    const FlashTemplate *book = m_delegate.flashTemplate();
    // Quietly does nothing without a book or before both panels exist, since undo signals and
    // reloads can arrive in either state.
    if (!book || !m_backgroundSettingView || !m_themeSettingView)
        return;
    const QList<BackgroundItem> backgrounds = m_backgroundSettingView->imageList();
    const QString background = book->valueOfProperty(kBackgroundKey);
    // A picture of the user's own, not in the list: none is chosen, but it can be cancelled.
    int chosen = background.isEmpty() ? 0 : int(backgrounds.size());
    // Starts at row 1 because row 0 is the "none" entry. With 5 entries, a match in row 3 gives 3,
    // no background gives 0, and a picture outside the list leaves 5, one past the last row.
    for (int row = 1; row < backgrounds.size() && !background.isEmpty(); ++row) {
        // Both paths are cleaned before comparing, so "a//b.png" and "a/b.png" count as the same
        // picture.
        if (QDir::cleanPath(backgrounds.at(row).shotFilePath()) == QDir::cleanPath(background))
            chosen = row;
    }
    m_backgroundSettingView->updateTips(chosen);

    // A theme is recognised by its style folder, built from the book's template and style names.
    const QString style = QDir::cleanPath(FlashTemplate::stylePathOfTemplate(book->tmplName(), book->styleName()));
    const QList<BackgroundItem> themes = m_themeSettingView->imageList();
    // Unlike the backgrounds, themes have no "none" entry, so -1 says that no row matches.
    int theme = -1;
    for (int row = 0; row < themes.size(); ++row) {
        if (QDir::cleanPath(themes.at(row).bgPath()) == style)
            theme = row;
    }
    m_themeSettingView->updateTips(theme);
}

void BackgroundThemeTabs::reloadBackgrounds()
{
    m_backgroundSettingView->setImageList(BackgroundItem::collectFlashBackgroundList());
    updateTips();
}

void BackgroundThemeTabs::reloadThemes()
{
    m_themeSettingView->setImageList(BackgroundItem::collectFlashThemeList());
    updateTips();
}

void BackgroundThemeTabs::setBackground(const QString &path)
{
    // Needs a loaded book, since the template is used straight away. The value is written first so
    // that the notification and the refresh after it work with the new picture.
    m_delegate.flashTemplate()->setValueOfProperty(kBackgroundKey, path);
    m_delegate.onTemplateSettingsChanged();
    m_backgroundSettingView->setSelectedItemIndex(0);
    m_delegate.designArea()->refreshValues();
    m_delegate.markTemplateChanged();
}

void BackgroundThemeTabs::applyBackground(int index)
{
    const QList<BackgroundItem> entries = m_backgroundSettingView->imageList();
    // An empty (not null) value: the template takes it as "no picture".
    setBackground(index == 0 ? QStringLiteral("") : entries.value(index).shotFilePath());
}

void BackgroundThemeTabs::onOnlineBackgrounds()
{
    // exec() blocks until the gallery closes; the gallery lives on the stack, so its choice has to
    // be read before this method returns.
    OnlineWebView gallery(QStringLiteral("background"), m_delegate.mainWindow());
    const int code = gallery.exec();
    // Reloads however the gallery was closed, so pictures added to the catalogue meanwhile appear
    // even when none is applied.
    reloadBackgrounds();
    // Only result 1 with a chosen row changes the book. The path comes from the gallery's own
    // list, because its row numbers need not match those of this tab.
    if (code == 1 && gallery.selectedIndex() >= 0 && gallery.bgView())
        setBackground(gallery.bgView()->imageList().value(gallery.selectedIndex()).shotFilePath());
}

void BackgroundThemeTabs::onCustomBackground()
{
    const QString path = m_pictureChooser
        ? m_pictureChooser()
        : QFileDialog::getOpenFileName(m_delegate.mainWindow(), backgroundThemeTabsText(QStringLiteral("Open background")), QString(),
                                       backgroundThemeTabsText(QStringLiteral("Pictures (*.png *.jpg)")));
    // An empty path means that the choice was cancelled, and the current background stays.
    if (!path.isEmpty())
        setBackground(path);
}

void BackgroundThemeTabs::applyTheme(int index)
{
    const BackgroundItem entry = m_themeSettingView->imageList().value(index);
    // The template's name is the folder above the style: "templates/Float/Blue/" is cleaned to
    // "templates/Float/Blue", whose parent folder gives "Float". Without the cleaning, the
    // trailing slash would make "Blue" the result.
    const QString templateName = QFileInfo(QDir::cleanPath(entry.bgPath())).dir().dirName();
    QString error;
    if (!m_delegate.switchTemplate(templateName, entry.bgPath(), &error))
        LogAlert::showOKAlert(backgroundThemeTabsText(QStringLiteral("The template could not be loaded.")), error);
}

bool BackgroundThemeTabs::confirmRemoveSelection()
{
    return LogAlert::showOKCancelAlert(backgroundThemeTabsText(QStringLiteral("Remove the selected items?")),
                                       backgroundThemeTabsText(QStringLiteral("They are deleted from your computer.")));
}

void BackgroundThemeTabs::onRemoveBackgrounds()
{
    const QList<int> rows = m_backgroundSettingView->removableSelection();
    // The question is asked only when there is something to delete; shipped entries have already
    // been left out of the rows.
    if (rows.isEmpty() || !confirmRemoveSelection())
        return;
    // The rows index the list as it was when they were collected, so the reload has to wait until
    // the loop is done.
    for (int row : rows)
        QFile::remove(m_backgroundSettingView->imageList().at(row).shotFilePath());
    reloadBackgrounds();
}

void BackgroundThemeTabs::onRemoveThemes()
{
    const QList<int> rows = m_themeSettingView->removableSelection();
    if (rows.isEmpty() || !confirmRemoveSelection())
        return;
    for (int row : rows)
        QDir(m_themeSettingView->imageList().at(row).bgPath()).removeRecursively();
    reloadThemes();
}
