#pragma once

#include "ui/galleries/JSWebView.h"

#include <QHash>
#include <QStringList>

// A gallery of single items (backgrounds or scenes): each item is one file,
// installed as soon as it arrives; the page is shown the item's own percent.
// Apply hands back the item's index in the installed list.
class ItemGalleryView : public JSWebView
{
    Q_OBJECT
public:
    using JSWebView::JSWebView;

    // The index in the installed list chosen by Apply; 0 until then.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    // The installed items' names, in list order ("none" first).
    QStringList installedNames() const { return m_names; }

signals:
    void itemApplied(int index);

protected:
    // Reloads the caller's list of installed items; their names in list order.
    virtual QStringList reloadImageList() = 0;
    virtual bool isSceneGallery() const = 0;

    void processDownloadRequest(const QVariantMap &request) override;
    void onDownloadEnded(DownloadOperation *operation, const QVariantMap &request, int fileType, int status,
                         const QString &message) override;
    void onDownloadProgress(const QString &identifier, int fileType, int percent) override;
    void setOnlineTemplateStatus() override;
    void apply(int item) override;
    void waitingStep() override {}
    // Only the page's end of loading takes the spinner away.
    bool hidesSpinnerOnTimeOut() const override { return false; }

private:
    void sendMarks();
    int indexOfName(const QString &name) const;

    QStringList m_names;
    QHash<QString, QString> m_styleDict; // item name -> template name, as the page gives them
    bool m_styleDictFilled = false;
    int m_selectedIndex = 0;
};
