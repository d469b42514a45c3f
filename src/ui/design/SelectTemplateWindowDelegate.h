#pragma once

#include <QDialog>
#include <QStringList>

class GalleryPane;
class JSWebView;
class QListView;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class TmplStyleItemModel;

// The template and theme picker: the installed templates with their icons, and
// the themes of the chosen one as pictures. Closes with 1 when a theme was
// chosen (OK or a double click) and 0 on Cancel; the caller then reads
// selectedStyle(), the path of the chosen theme's "shot.jpg". Shipped templates
// and themes cannot be removed; the user's own can, after a question.
class SelectTemplateWindowDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit SelectTemplateWindowDelegate(QWidget *parent = nullptr, const QString &tempName = QString());

    // The template to preselect when the window is first shown.
    QString defaultTmplateName() const { return m_defaultTmplateName; }
    void setDefaultTmplateName(const QString &name);
    bool isModel() const { return m_isModel; }
    void setIsModel(bool isModel) { m_isModel = isModel; }
    QTabWidget *tmplTabView() const { return m_tmplTabView; }

    // The chosen theme's "shot.jpg"; empty when there is no theme at the index.
    QString selectedStyle();
    int selectedItemIndex() const { return m_selectedItemIndex; }
    void setSelectedItemIndex(int index);

    // The first opening's set-up: preselects `defaultTmplateName`. Runs once,
    // by itself when the window is first shown.
    void loadWindow();
    // Reloads the templates and selects the rows named `name` (any letter case;
    // the last one stays selected), then shows that name's themes.
    void prepairToTmpl(const QString &name);
    void reloadTmplList();
    void reloadStylesForTmpl(const QString &name);
    // Makes the gallery of the tab "online" (address: setting "OnlineTemplateURL"),
    // unless a caller removed that tab.
    void reloadOnlineTemplatePage();
    // The gallery's bridge; null without the online tab or a configured gallery.
    JSWebView *jsView() const;
    GalleryPane *galleryPane() const { return m_gallery; }
    void checkTypeSelection();

    QStringList templateFolders() const { return m_tmplListData; }

    void onOK();
    void onCancel();
    void onRefresh();
    void onRemoveTemplate();
    void onRemoveTheme();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onTemplateRowChanged();
    void chooseTheme(int index);
    // Apply in the gallery: choose that theme and close as OK does.
    void applyGalleryChoice(const QString &templateName, const QString &stylePath);
    void markGalleryChanged();
    void reloadTable();
    QString selectedTemplateName() const;
    // The last row named `name` in any letter case, or -1.
    int rowOfTemplate(const QString &name) const;
    static QString folderName(const QString &path);

    QTabWidget *m_tmplTabView;
    QSplitter *m_tmplSplit;
    QTableWidget *m_iTableViewTmpls;
    QListView *m_iImgBrowserView;
    TmplStyleItemModel *m_iTmplStylesData;
    QPushButton *m_btnCancel;
    QPushButton *m_btnSelect;
    QPushButton *m_btnRefresh;
    QPushButton *m_btnRemoveTemplate;
    QPushButton *m_btnRemoveTheme;
    QStringList m_tmplListData;
    QString m_defaultTmplateName;
    int m_selectedItemIndex = 0; // -1: OK was pressed with no theme selected
    bool m_isModel = false;
    bool m_loaded = false;
    GalleryPane *m_gallery = nullptr;
};
