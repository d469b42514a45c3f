/*
 * Runs a gallery in which an item is one downloaded file, on top of the click handling, timer and
 * download list of JSWebView. A queued request is either answered at once, when the item is
 * installed or on its way, or passed to startDownload. Progress and the end come back through the
 * two download overrides, and a finished file is installed and the page marked again. The list in
 * m_names is reloaded before it is searched or its marks are sent, so lookups follow what is
 * installed at that moment.
 */
#include "ui/galleries/ItemGalleryView.h"

#include "book/BackgroundItem.h"
#include "online/DownloadOperation.h"
#include "ui/controls/LogAlert.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

// The search starts at 1 because entry 0 is the "none" entry, so asking for that name gives -1
// just as an unknown name does. The first of two equal names wins.
int ItemGalleryView::indexOfName(const QString &name) const
{
    for (int i = 1; i < m_names.size(); ++i) {
        if (m_names.at(i) == name)
            return i;
    }
    return -1;
}

void ItemGalleryView::processDownloadRequest(const QVariantMap &request)
{
    const QString identifier = request.value(QStringLiteral("id")).toString();
    const QString name = request.value(QStringLiteral("stylename")).toString();
    const QString address = request.value(QStringLiteral("styleurl")).toString();
    m_stylePercent[identifier] = 0;
    m_names = reloadImageList();
    // An item already installed or being fetched from the same address counts as 100 at once, and
    // m_isChange makes onTick send the marks anew.
    if (indexOfName(name) >= 0 || CheckDownloadQueue(address)) {
        m_stylePercent[identifier] = 100;
        m_isChange = true;
        return;
    }
    startDownload(address, request, 1);
}

// There is no template half here, so the page gets the percent as it came: 40 stays 40, where the
// base class would average it with the template's share.
void ItemGalleryView::onDownloadProgress(const QString &identifier, int, int percent)
{
    m_stylePercent[identifier] = percent;
    setDownloadPercent(percent, identifier);
}

void ItemGalleryView::onDownloadEnded(DownloadOperation *operation, const QVariantMap &request, int, int status,
                                      const QString &message)
{
    const QString identifier = request.value(QStringLiteral("id")).toString();
    const QString name = request.value(QStringLiteral("stylename")).toString();
    if (status == DownloadOperation::Cancelled)
        return;
    if (status != DownloadOperation::Finished) {
        LogAlert::showOKAlert(text(QStringLiteral("\"%1\" Download failed!")).arg(name), message);
        return;
    }
    onDownloadProgress(identifier, 1, 100);
    QString path = operation->saveFile();
    if (path.endsWith(QLatin1String(".downloading")))
        path.chop(int(QStringLiteral(".downloading").size()));
    m_names = reloadImageList();
    // The item may have been installed while its file was on the way; then the file is not touched
    // and just the marks are renewed.
    if (indexOfName(name) >= 0) {
        setOnlineTemplateStatus();
        return;
    }
    if (!QFileInfo::exists(path)) {
        cancelDownload(identifier);
        LogAlert::showOKAlert(text(QStringLiteral("\"%1\" not found!")).arg(QFileInfo(path).fileName()),
                              text(QStringLiteral("Download the file again!")));
        return;
    }
    GalleryPackage::Kind kind;
    // kind is declared without a value, so known is tested first and kind is read only for a
    // recognised name.
    const bool known = GalleryPackage::kindOfFile(QFileInfo(path).fileName(), isSceneGallery(), &kind);
    const GalleryPackage::Kind wanted = isSceneGallery() ? GalleryPackage::Kind::Scene : GalleryPackage::Kind::Background;
    // Files of another kind are left where they are.
    if (known && kind == wanted) {
        if (!installPackage(kind, path, expectationOf(request, QStringLiteral("style")), true).installed)
            cancelDownload(identifier);
        QFile::remove(path);
    }
    setOnlineTemplateStatus();
}

void ItemGalleryView::setOnlineTemplateStatus()
{
    m_isInitialPage = true;
    m_names = reloadImageList();
    if (m_styleDictFilled) {
        sendMarks();
        return;
    }
    // The page's own item-to-template names, read once in one call.
    QPointer<ItemGalleryView> self(this);
    // The item numbers must have no gap, since the loop stops at the first missing button. An item
    // whose page function throws yields two empty names and is passed over below.
    const QString script = QStringLiteral(
        "(function(){var r=[];for(var i=1;i<=1000;i++){var id='btnStyle'+i;if(!document.getElementById(id))break;"
        "try{r.push([String(getDownloadTemplateName(id)||''),String(getDownloadStyleName(id)||'')]);}catch(e){r.push(['',''])}}"
        "return r;})()");
    runScript(script, [self](const QVariant &value) {
        if (!self)
            return;
        for (const QVariant &pair : value.toList()) {
            const QVariantList names = pair.toList();
            if (names.size() == 2 && !names.at(1).toString().isEmpty())
                self->m_styleDict.insert(names.at(1).toString(), names.at(0).toString());
        }
        // Set even when the page gave no names; the marks then rest on the fallback in sendMarks.
        self->m_styleDictFilled = true;
        self->sendMarks();
    });
}

void ItemGalleryView::sendMarks()
{
    for (int i = 1; i < m_names.size(); ++i) {
        const QString &name = m_names.at(i);
        // The template an item belongs to when the page does not say comes from its name.
        setInstalled(m_styleDict.value(name, BackgroundItem::getBackgroundTemplateNameFromName(name)), name);
    }
}

void ItemGalleryView::apply(int item)
{
    QPointer<ItemGalleryView> self(this);
    askPage(QStringLiteral("getDownloadStyleName"), QStringLiteral("btnStyle%1").arg(item), [self](const QString &name) {
        self->m_names = self->reloadImageList();
        const int index = self->indexOfName(name);
        if (index < 0) {
            self->m_isChange = true;
            return;
        }
        // Stored before the signal, so a slot that reads selectedIndex gets the new index.
        self->m_selectedIndex = index;
        emit self->itemApplied(index);
    });
}
