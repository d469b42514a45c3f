/*
 * Drives an online template gallery in a web view: clicks come in from the page, downloads run in
 * a queue, finished packages are installed and the page is told by script what to show. A click on
 * a download button becomes a request in m_downloadList, onTick hands it to
 * processDownloadRequest, and notifications lead through onDownloadNotification to onDownloadEnded
 * and waitingStep. The flags m_didLoadedPage, m_isValiableJS and m_isInitialPage order the work on
 * a page, and a new gallery navigation clears them. Template and theme are separate downloads, and
 * a theme waits until its template is installed.
 */
#include "ui/galleries/JSWebView.h"

#include "book/FlashTemplate.h"
#include "core/AppStrings.h"
#include "online/DownloadOperation.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/ProgressSpinner.h"
#include "ui/galleries/GalleryPageObject.h"
#include "ui/galleries/GalleryWebPage.h"
#include "ui/pages/ConnectorChannel.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineView>

namespace {
// m_loadPageTimerOut counts these ticks, so another interval also changes how long the spinner may
// stay.
constexpr int kTickMs = 300;
// The same limit as the loops in the page scripts below; itemNumber turns larger numbers down.
constexpr int kMaxItems = 1000;
constexpr int kSpinnerSide = 32;

// Kept as the gallery pages expect them.
const QString kInitToSelectedMode = QStringLiteral(
    "function initToSelectedMode(){for(var i=1;i<=1000;i++){var kuang=document.getElementById('bg-kuangID'+i);"
    "if(!kuang){break;}kuang.onclick=getOnClickFun(i);}}");
// Both loops end at the first missing number, so the page has to number its items from 1 without
// gaps. An item whose installed element is displayed is handed to the page's own cancelDownload.
const QString kResetApplyStatus = QStringLiteral(
    "function resetApplyStatus(){var downloadBtnId;var tmpEle;var dispStyle;for(var i=1;i<=1000;i++){"
    "downloadBtnId='btnStyle'+i;tmpEle =document.getElementById('installed_'+downloadBtnId); if(!tmpEle){break;}"
    "dispStyle=tmpEle.style.display;if(dispStyle!='none'){cancelDownload(downloadBtnId);}}}");

// Every click in the page goes to the bridge with what it needs to know; the
// download button's attributes travel with the click.
const QString kClickCapture = QStringLiteral(R"(
    document.addEventListener('click', function (event) {
      var source = event.target;
      if (!source || !source.parentElement) return;
      var parent = source.parentElement, grand = parent.parentElement;
      var click = {sourceId: source.id || '', parentId: parent.id || '',
                   parentClass: parent.getAttribute('class') || '', grandparentId: grand ? (grand.id || '') : ''};
      if (click.parentId.indexOf('btnStyle') === 0) {
        var attributes = {};
        for (var i = 0; i < parent.attributes.length; ++i) attributes[parent.attributes[i].name] = parent.attributes[i].value;
        click.attributes = attributes;
      }
      connector.webButtonClick(click);
    }, false);
)");

// saveFile may still carry the suffix of an unfinished download: Book.zip.downloading gives
// Book.zip, and a path without the suffix comes back unchanged.
QString finalPathOf(const DownloadOperation &operation)
{
    QString path = operation.saveFile();
    if (path.endsWith(QLatin1String(".downloading")))
        path.chop(int(QStringLiteral(".downloading").size()));
    return path;
}
} // namespace

// A null view is accepted: no spinner is made, and loading and page calls then do nothing. The
// timer runs from the start, but until a page has loaded a tick handles just queued requests,
// waiting themes and the spinner's count.
JSWebView::JSWebView(QWebEngineView *webView, QObject *parent)
    : QObject(parent)
    , m_webView(webView)
    , m_pageObject(new GalleryPageObject([this](const QVariantMap &click) { onClick(click); }, this))
    , m_repeatTimer(new QTimer(this))
    , m_iQueue(std::make_unique<OperationQueue>())
{
    m_iQueue->setMaxConcurrentOperationCount(4);
    m_repeatTimer->setInterval(kTickMs);
    connect(m_repeatTimer, &QTimer::timeout, this, &JSWebView::onTick);
    m_repeatTimer->start();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Delivery on the main thread lets the handlers change the download lists and call the page
    // without locks. The last argument is what the destructor passes to removeObservers.
    center.addObserver(DownloadOperation::TemplateDownloadNotification, nullptr,
                       [this](const Notification &note) { onDownloadNotification(note, false); },
                       NotificationCenter::DeliveryMode::MainThread, this);
    center.addObserver(DownloadOperation::endTemplateDownloadNotification, nullptr,
                       [this](const Notification &note) { onDownloadNotification(note, true); },
                       NotificationCenter::DeliveryMode::MainThread, this);
    if (m_webView) {
        // Beside the view rather than in it, so the page's own surface never covers it.
        QWidget *holder = m_webView->parentWidget() ? m_webView->parentWidget() : m_webView.data();
        m_connectIndictor = new ProgressSpinner(holder);
        m_connectIndictor->setObjectName(QStringLiteral("connectIndictor"));
        m_connectIndictor->setFixedSize(kSpinnerSide, kSpinnerSide);
        m_connectIndictor->setAccessibleName(text(QStringLiteral("Loading the page")));
        m_connectIndictor->hide();
        m_webView->installEventFilter(this);
    }
}

// The spinner is deleted by hand because its parent is the view or the view's parent, not this
// bridge. The observers go before the queue is stopped, so an operation that ends meanwhile finds
// no handler on a bridge being destroyed.
JSWebView::~JSWebView()
{
    delete m_connectIndictor;
    NotificationCenter::defaultCenter().removeObservers(this);
    // Downloads go on to their end; nobody follows them any more.
    for (const Download &download : std::as_const(m_downloads))
        download.operation->setIsMSG(false);
    m_iQueue->cancelAllOperations();
    m_iQueue->waitUntilAllOperationsAreFinished();
    // The view keeps the page it shows; a page replaced by a newer bridge's goes.
    if (m_page && (!m_webView || m_webView->page() != m_page))
        delete m_page;
}

// The English text is part of the lookup key, so rewording it at a call also changes the key.
QString JSWebView::text(const QString &english)
{
    return loadAppString(QStringLiteral("JSWebV-") + english, english);
}

QString JSWebView::packageTag()
{
    return UserDefaults::standard().value(QStringLiteral("OnlineTemplatePackageTag"), QStringLiteral("-For-Linux.")).toString();
}

// Puts the tag in place of every dot in the file name and leaves the folder part alone: with the
// default tag, set/Book.zip becomes set/Book-For-Linux.zip. Without a slash lastIndexOf gives -1,
// and the whole address counts as the name.
QString JSWebView::taggedTemplateURL(const QString &address)
{
    const int slash = int(address.lastIndexOf(QLatin1Char('/')));
    QString name = address.mid(slash + 1);
    name.replace(QLatin1Char('.'), packageTag());
    return address.left(slash + 1) + name;
}

// The event is just observed: the base result goes back, so the view still gets its resize or
// move.
bool JSWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_webView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeSpinner();
    return QObject::eventFilter(watched, event);
}

void JSWebView::placeSpinner()
{
    if (!m_connectIndictor || !m_webView)
        return;
    QRect area = m_webView->rect();
    // The view's rectangle is in its own coordinates, while the spinner is placed in those of its
    // parent. A view of 800 by 600 at (10, 40) then has its center at (409, 339), which puts the
    // spinner's corner at (394, 324).
    if (m_connectIndictor->parentWidget() != m_webView)
        area.moveTopLeft(m_webView->mapTo(m_connectIndictor->parentWidget(), QPoint(0, 0)));
    QRect frame(QPoint(0, 0), m_connectIndictor->size());
    frame.moveCenter(area.center());
    m_connectIndictor->setGeometry(frame);
}

void JSWebView::showSpinner(bool shown)
{
    if (!m_connectIndictor)
        return;
    if (shown) {
        placeSpinner();
        m_connectIndictor->raise();
    }
    m_connectIndictor->setVisible(shown);
}

void JSWebView::loadWeb(const QString &address)
{
    if (address.isEmpty() || !m_webView)
        return;
    const QUrl gallery(address);
    // The page is made on the first call and keeps that address as its gallery. Later calls load
    // into the same page, so nothing is connected or installed twice.
    if (!m_page) {
        m_page = new GalleryWebPage(gallery, m_webView);
        // What the flags say belongs to the document being left, so they are cleared here and set
        // again step by step for the new one.
        connect(m_page, &GalleryWebPage::galleryNavigation, this, [this] {
            m_didLoadedPage = m_isValiableJS = m_isInitialPage = false;
            m_loadPageTimerOut = kLoadPageTicks;
        });
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            // Loaded or failed, the page no longer loads.
            showSpinner(false);
            if (ok && !m_didLoadedPage)
                initPage();
        });
        // Installed before the page is set and loaded, so that the first document already gets the
        // bridge object and the click capture.
        ConnectorChannel::install(m_page, m_pageObject, kClickCapture, QWebEngineScript::DocumentReady,
                                  QStringLiteral("jsViewOn"));
        m_webView->setPage(m_page);
    }
    showSpinner(true);
    // Seconds with six decimals, added as a query so that the address differs from load to load.
    // GalleryWebPage compares addresses without their query and therefore still accepts it.
    const QString stamp = QString::number(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'f', 6);
    m_page->load(QUrl(address + (gallery.hasQuery() ? QLatin1Char('&') : QLatin1Char('?')) + stamp));
}

// The flag keeps a second loadFinished without a new navigation from running this again. It also
// opens the way for onTick to send the marks, after the script has cleared the old ones.
void JSWebView::initPage()
{
    m_didLoadedPage = true;
    m_webView->page()->runJavaScript(kInitToSelectedMode + QLatin1Char(';') + kResetApplyStatus
                                     + QStringLiteral(";initToSelectedMode();resetApplyStatus();"));
}

// The arguments are written as a JSON array that then loses its brackets, so strings arrive quoted
// and escaped: 80 and btnStyle3 give setDownloadPercent(80,"btnStyle3"); and an empty list gives a
// call without arguments. The function name goes into the script as it stands.
void JSWebView::callPage(const QString &function, const QVariantList &arguments)
{
    if (!m_webView)
        return;
    const QByteArray list = QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact);
    m_webView->page()->runJavaScript(function + QLatin1Char('(') + QString::fromUtf8(list.mid(1, list.size() - 2))
                                     + QStringLiteral(");"));
}

void JSWebView::runScript(const QString &script, std::function<void(const QVariant &)> answer)
{
    if (!m_webView)
        return;
    // The answer arrives later, perhaps when the bridge is gone, and is then dropped. Callers can
    // therefore use the bridge inside their answer without testing for it.
    QPointer<JSWebView> self(this);
    m_webView->page()->runJavaScript(script, [self, answer](const QVariant &value) {
        if (self)
            answer(value);
    });
}

// An exception in the page, undefined and null come back as an empty string, so callers treat a
// missing function and a missing name alike. Both values go into one arg call, so a percent sign
// in the identifier is not taken for a place marker.
void JSWebView::askPage(const QString &function, const QString &identifier, std::function<void(const QString &)> answer)
{
    const QByteArray argument = QJsonDocument(QJsonArray{identifier}).toJson(QJsonDocument::Compact);
    runScript(
        QStringLiteral("(function(){try{var a=%1(%2);return a===undefined||a===null?'':String(a);}catch(e){return '';}})()")
            .arg(function, QString::fromUtf8(argument.mid(1, argument.size() - 2))),
        [answer](const QVariant &value) { answer(value.toString()); });
}

void JSWebView::setSelectStyle(int item)
{
    callPage(QStringLiteral("onStyleSelected"), {QString::number(item)});
}

// The "NONE" entry of a list is no item to mark, so it is held back in whatever case it is
// written.
void JSWebView::setInstalled(const QString &templateName, const QString &styleName)
{
    if (styleName.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0)
        return;
    callPage(QStringLiteral("setInstalled"), {templateName, styleName});
}

void JSWebView::setDownloadPercent(int percent, const QString &identifier)
{
    callPage(QStringLiteral("setDownloadPercent"), {percent, identifier});
}

// Concerns the display in the page alone; a running download is stopped by cancelRequest.
void JSWebView::cancelDownload(const QString &identifier)
{
    setDownloadPercent(0, identifier);
    callPage(QStringLiteral("cancelDownload"), {identifier});
}

void JSWebView::resetApplyStatus()
{
    callPage(QStringLiteral("resetApplyStatus"));
}

// Reads the number after the prefix, wherever the prefix stands: btnStyle12 gives 12, while
// btnStyle, btnStyle7x and btnStyle1001 give 0. Items count from 1, so callers take 0 as no item.
int JSWebView::itemNumber(const QString &identifier, const QString &prefix)
{
    const int at = int(identifier.indexOf(prefix));
    bool ok = false;
    const int number = at < 0 ? 0 : identifier.mid(at + prefix.size()).toInt(&ok);
    return ok && number >= 1 && number <= kMaxItems ? number : 0;
}

// A click that arrives proves that the channel works, so m_isValiableJS is set without waiting for
// the check in onTick.
void JSWebView::onClick(const QVariantMap &click)
{
    m_isValiableJS = true;
    if (click.value(QStringLiteral("parentClass")).toString() == QLatin1String("tempalt-a")) {
        if (const int item = itemNumber(click.value(QStringLiteral("grandparentId")).toString(), QStringLiteral("bg-kuangID")))
            setSelectStyle(item);
        return;
    }
    const QString parentId = click.value(QStringLiteral("parentId")).toString();
    const QVariantMap attributes = click.value(QStringLiteral("attributes")).toMap();
    // Handled after the page's click handler has returned.
    QTimer::singleShot(0, this, [this, parentId, attributes] { buttonOnClick(parentId, attributes); });
}

// An id that contains a known name selects the item, but applying, cancelling and downloading need
// the id to begin with it. The branch for a leading btnStyle must stay before the one that finds
// it anywhere, or no download would be queued.
void JSWebView::buttonOnClick(const QString &elementId, const QVariantMap &attributes)
{
    // A navigation may have cleared the flag between the click and this call; the click then
    // belonged to the page before.
    if (!m_isValiableJS)
        return;
    if (elementId.contains(QLatin1String("bg-kuangID"))) {
        if (const int item = itemNumber(elementId, QStringLiteral("bg-kuangID")))
            setSelectStyle(item);
    } else if (elementId.contains(QLatin1String("btnApply"))) {
        const int item = itemNumber(elementId, QStringLiteral("btnApply"));
        if (!item)
            return;
        setSelectStyle(item);
        if (elementId.startsWith(QLatin1String("btnApply")))
            apply(item);
    } else if (elementId.contains(QLatin1String("btnCancel"))) {
        const int item = itemNumber(elementId, QStringLiteral("btnCancel"));
        if (!item)
            return;
        setSelectStyle(item);
        if (elementId.startsWith(QLatin1String("btnCancel")))
            cancelRequest(QStringLiteral("btnStyle%1").arg(item));
    } else if (elementId.startsWith(QLatin1String("btnStyle"))) {
        const int item = itemNumber(elementId, QStringLiteral("btnStyle"));
        if (!item)
            return;
        // Until the installed marks have been sent for this page, a download is refused.
        if (!m_isInitialPage) {
            showDownloadRequestRefused();
            return;
        }
        setSelectStyle(item);
        QVariantMap request = attributes;
        // The id is rebuilt from the number, so it equals the one that the cancel branch passes to
        // cancelRequest for comparison.
        request.insert(QStringLiteral("id"), QStringLiteral("btnStyle%1").arg(item));
        m_downloadList.append(request);
    } else if (elementId.contains(QLatin1String("btnStyle"))) {
        // The state names stand before the button's id, so normal_btnStyle5 selects item 5 and
        // starts nothing.
        QString rest = elementId;
        for (const char *prefix : {"normal_", "downloading_", "installed_"})
            rest.remove(QString::fromLatin1(prefix));
        if (const int item = itemNumber(rest, QStringLiteral("btnStyle")))
            setSelectStyle(item);
    }
}

void JSWebView::showDownloadRequestRefused()
{
    LogAlert::showOKAlert(text(QStringLiteral("Page loading...")),
                          text(QStringLiteral("Please waiting for a moment, the page is loading.")));
    // This also raises m_isInitialPage, so the next click on a download button is accepted.
    if (m_isValiableJS)
        setOnlineTemplateStatus();
}

// The order matters: requests and waiting themes may set m_isChange, which the last step of the
// same tick can then turn into new marks.
void JSWebView::onTick()
{
    // Taken from the end, so the latest click is handled first.
    while (!m_downloadList.isEmpty())
        processDownloadRequest(m_downloadList.takeLast());
    waitingStep();
    // The count stays at 0 once it gets there, so the time-out acts a single time for a
    // navigation.
    if (m_loadPageTimerOut > 0 && --m_loadPageTimerOut == 0 && hidesSpinnerOnTimeOut())
        showSpinner(false);
    if (m_didLoadedPage && !m_isValiableJS) {
        // The channel object may appear after the page has loaded, so it is asked for on each tick
        // until it is there. A click may have set the flag before the answer comes, hence the
        // "or".
        runScript(QStringLiteral("typeof window.jsViewOn === 'object' && window.jsViewOn !== null"),
                  [this](const QVariant &ready) { m_isValiableJS = m_isValiableJS || ready.toBool(); });
        return;
    }
    if (!m_isValiableJS || !m_didLoadedPage)
        return;
    if (!m_isInitialPage)
        setOnlineTemplateStatus();
    if (m_isChange) {
        // Cleared before the marks are sent, so a change reported during that work is kept for the
        // next tick. The reset has to come before the new marks, or it would take them back.
        m_isChange = false;
        resetApplyStatus();
        setOnlineTemplateStatus();
    }
}

void JSWebView::setOnlineTemplateStatus()
{
    m_isInitialPage = true;
    for (const QString &folder : FlashTemplate::templateList()) {
        // cleanPath drops a trailing slash, which would otherwise leave fileName empty.
        const QString templateName = QFileInfo(QDir::cleanPath(folder)).fileName();
        for (const QString &style : FlashTemplate::stylesOfTemplate(templateName))
            setInstalled(templateName, QFileInfo(QDir::cleanPath(style)).fileName());
    }
}

// The prefix chooses the attributes: "tmpl" reads tmplsize and tmplsha256, "style" the matching
// pair for the theme. A size that is missing, negative or no number leaves expected.size at its
// default.
GalleryPackage::Expectation JSWebView::expectationOf(const QVariantMap &request, const QString &prefix)
{
    GalleryPackage::Expectation expected;
    bool ok = false;
    const qint64 size = request.value(prefix + QStringLiteral("size")).toString().toLongLong(&ok);
    if (ok && size >= 0)
        expected.size = size;
    expected.sha256 = request.value(prefix + QStringLiteral("sha256")).toString();
    return expected;
}

// Looks at the downloads still followed; requests waiting in m_downloadList do not count.
bool JSWebView::CheckDownloadQueue(const QString &address) const
{
    const QUrl url(address);
    for (const Download &download : m_downloads) {
        if (download.operation->fileUrl() == url)
            return true;
    }
    return false;
}

int JSWebView::queuedDownloads() const
{
    return int(m_downloads.size());
}

bool JSWebView::startDownload(const QString &address, const QVariantMap &request, int fileType)
{
    if (CheckDownloadQueue(address))
        return false;
    const QString identifier = request.value(QStringLiteral("id")).toString();
    auto operation = std::make_shared<DownloadOperation>(address, identifier, fileType);
    // Listed before it is queued, because onDownloadNotification ignores an operation that it does
    // not find in m_downloads.
    m_downloads.append({operation, request, fileType});
    m_iQueue->addOperation(operation);
    return true;
}

// tell is false where an earlier file is tried: a failure there leads to a new download, so no
// alert is shown.
GalleryPackage::Result JSWebView::installPackage(GalleryPackage::Kind kind, const QString &path,
                                                 const GalleryPackage::Expectation &expected, bool tell)
{
    const GalleryPackage::Result result = GalleryPackage::install(kind, path, expected);
    if (result.installed)
        emit itemInstalled(result.name);
    else if (tell)
        LogAlert::showOKAlert(result.message, result.reason);
    return result;
}

// Settles template and theme separately, and a half becomes 100 when this request has nothing to
// fetch for it. The template comes first because installEarlierTheme looks at its folder and its
// entry in m_templateDownloading. With the template present and the theme at 40 percent, the page
// is shown 70.
void JSWebView::processDownloadRequest(const QVariantMap &request)
{
    const QString identifier = request.value(QStringLiteral("id")).toString();
    const QString templateName = request.value(QStringLiteral("tmplname")).toString();
    const QString styleName = request.value(QStringLiteral("stylename")).toString();
    const QString version = request.value(QStringLiteral("tmplversion")).toString();
    const QString templateURL = taggedTemplateURL(request.value(QStringLiteral("tmplurl")).toString());
    m_templatePercent[identifier] = 0;
    m_stylePercent[identifier] = 0;
    GalleryPackage::Expectation templateExpected = expectationOf(request, QStringLiteral("tmpl"));
    templateExpected.version = version;

    const bool installed = !FlashTemplate::templateFolderOfName(templateName).isNull()
                           && GalleryPackage::installedTemplateVersion(templateName) == version;
    // The template may be on its way for another of its themes; its entry in m_templateDownloading
    // keeps it from being fetched twice.
    if (installed || CheckDownloadQueue(templateURL) || m_templateDownloading.contains(templateName)) {
        m_templatePercent[identifier] = 100;
    } else {
        // A package fetched before is used again when it still installs.
        const QString earlier = finalPathOf(DownloadOperation(templateURL, identifier, 0));
        if (!earlier.isEmpty() && QFileInfo::exists(earlier)
            && installPackage(GalleryPackage::Kind::Template, earlier, templateExpected, false).installed) {
            m_templatePercent[identifier] = 100;
            m_isChange = true;
        } else {
            if (!earlier.isEmpty())
                QFile::remove(earlier);
            // The entry holds the template's themes back in waitingStep until onDownloadEnded or
            // cancelRequest removes it.
            m_templateDownloading.insert(templateName, identifier);
            QVariantMap templateRequest = request;
            templateRequest.insert(QStringLiteral("tmplurl"), templateURL);
            startDownload(templateURL, templateRequest, 0);
        }
    }

    const QString styleURL = request.value(QStringLiteral("styleurl")).toString();
    if (!FlashTemplate::stylePathOfTemplate(templateName, styleName).isEmpty() || CheckDownloadQueue(styleURL)) {
        m_stylePercent[identifier] = 100;
    } else if (installEarlierTheme(request, styleURL)) {
        m_stylePercent[identifier] = 100;
        m_isChange = true;
    } else {
        startDownload(styleURL, request, 1);
    }
    // With both halves at 100 this request has started no download of its own, so the new marks
    // are asked for here.
    if (m_templatePercent.value(identifier) == 100 && m_stylePercent.value(identifier) == 100)
        m_isChange = true;
}

bool JSWebView::installEarlierTheme(const QVariantMap &request, const QString &styleURL)
{
    // Only beside its template, which is not being fetched just now.
    const QString templateName = request.value(QStringLiteral("tmplname")).toString();
    if (FlashTemplate::templateFolderOfName(templateName).isNull() || m_templateDownloading.contains(templateName))
        return false;
    const QString earlier = finalPathOf(DownloadOperation(styleURL, request.value(QStringLiteral("id")).toString(), 1));
    if (earlier.isEmpty() || !QFileInfo::exists(earlier))
        return false;
    installPackage(GalleryPackage::Kind::Theme, earlier, expectationOf(request, QStringLiteral("style")), false);
    // Installed, or not one that installs: either way it is not kept.
    QFile::remove(earlier);
    // The answer comes from the installed styles, not from the install result, so it holds for the
    // style that was asked for, whatever the package contained.
    return !FlashTemplate::stylePathOfTemplate(templateName, request.value(QStringLiteral("stylename")).toString()).isEmpty();
}

// The notification center is shared, so news of an operation that this bridge did not start may
// arrive too; it matches no entry and is passed over.
void JSWebView::onDownloadNotification(const Notification &note, bool ended)
{
    const auto found = std::find_if(m_downloads.begin(), m_downloads.end(),
                                    [&note](const Download &d) { return d.operation.get() == note.object; });
    if (found == m_downloads.end())
        return;
    const QString identifier = found->request.value(QStringLiteral("id")).toString();
    if (!ended) {
        onDownloadProgress(identifier, found->fileType, note.userInfo.value(QStringLiteral("percent")).toInt());
        return;
    }
    // The copy keeps the operation alive after its entry is erased. Erasing first means that
    // CheckDownloadQueue no longer counts this download while its end is handled.
    const Download download = *found;
    m_downloads.erase(found);
    onDownloadEnded(download.operation.get(), download.request, download.fileType,
                    note.userInfo.value(QStringLiteral("status")).toInt(), note.userInfo.value(QStringLiteral("msg")).toString());
}

// The two halves are kept under the button's id and the page gets their mean, rounded down:
// template 100 and theme 45 give 72. A half without an entry counts as 0.
void JSWebView::onDownloadProgress(const QString &identifier, int fileType, int percent)
{
    (fileType == 1 ? m_stylePercent : m_templatePercent)[identifier] = percent;
    setDownloadPercent((m_templatePercent.value(identifier) + m_stylePercent.value(identifier)) / 2, identifier);
}

// fileType 0 is the template and 1 the theme. Unless the download was cancelled, a template's
// entry in m_templateDownloading is removed on every way out, since an entry left behind would
// hold its themes back.
void JSWebView::onDownloadEnded(DownloadOperation *operation, const QVariantMap &request, int fileType, int status,
                                const QString &message)
{
    const QString identifier = request.value(QStringLiteral("id")).toString();
    const QString templateName = request.value(QStringLiteral("tmplname")).toString();
    const QString styleName = request.value(QStringLiteral("stylename")).toString();
    if (status == DownloadOperation::Cancelled)
        return;
    if (status != DownloadOperation::Finished) {
        if (fileType == 0)
            m_templateDownloading.remove(templateName);
        LogAlert::showOKAlert(text(QStringLiteral("\"%1\" Download failed!")).arg(fileType == 1 ? styleName : templateName),
                              message);
        return;
    }
    onDownloadProgress(identifier, fileType, 100);
    const QString path = finalPathOf(*operation);
    if (!QFileInfo::exists(path)) {
        if (fileType == 0)
            m_templateDownloading.remove(templateName);
        cancelDownload(identifier);
        LogAlert::showOKAlert(text(QStringLiteral("\"%1\" not found!")).arg(QFileInfo(path).fileName()),
                              text(QStringLiteral("Download the file again!")));
        return;
    }
    if (fileType == 0) {
        GalleryPackage::Expectation expected = expectationOf(request, QStringLiteral("tmpl"));
        expected.version = request.value(QStringLiteral("tmplversion")).toString();
        const bool installed = installPackage(GalleryPackage::Kind::Template, path, expected, true).installed;
        // Removed after the installation, so waitingStep does not take up the themes before the
        // template is in place or has failed.
        m_templateDownloading.remove(templateName);
        if (!installed) {
            QFile::remove(path);
            cancelDownload(identifier);
        }
    } else {
        // A theme goes through the waiting list even when its template is ready; the call that
        // follows then installs it without waiting for the next tick.
        m_styleInstallQueue.append({templateName, path, expectationOf(request, QStringLiteral("style"))});
        waitingStep();
    }
    m_isChange = true;
}

// Runs backwards so that removeAt does not shift the entries still to be visited. A theme stays
// listed while its template is being fetched or has no folder.
void JSWebView::waitingStep()
{
    for (int i = int(m_styleInstallQueue.size()) - 1; i >= 0; --i) {
        const WaitingTheme waiting = m_styleInstallQueue.at(i);
        if (m_templateDownloading.contains(waiting.templateName)
            || FlashTemplate::templateFolderOfName(waiting.templateName).isNull())
            continue;
        // A theme already there under the file's name is not installed again. completeBaseName
        // drops just the last extension, so Blue.v2.zip is looked up as Blue.v2.
        if (FlashTemplate::stylePathOfTemplate(waiting.templateName, QFileInfo(waiting.path).completeBaseName()).isEmpty())
            installPackage(GalleryPackage::Kind::Theme, waiting.path, waiting.expected, true);
        QFile::remove(waiting.path);
        m_styleInstallQueue.removeAt(i);
        m_isChange = true;
    }
}

void JSWebView::cancelRequest(const QString &identifier)
{
    // There is no break, since a request can have a template and a theme download at once.
    // Messages are switched off before the cancel, so that it is not reported back as an ended
    // download.
    for (const Download &download : std::as_const(m_downloads)) {
        if (download.request.value(QStringLiteral("id")).toString() != identifier)
            continue;
        download.operation->setIsMSG(false);
        download.operation->cancel();
        const QString partial = download.operation->saveFile();
        // Just the unfinished file is deleted; one that has lost the suffix is complete and stays.
        if (partial.endsWith(QLatin1String(".downloading")))
            QFile::remove(partial);
    }
    for (int i = int(m_downloadList.size()) - 1; i >= 0; --i) {
        if (m_downloadList.at(i).value(QStringLiteral("id")).toString() == identifier) {
            m_downloadList.removeAt(i);
            break;
        }
    }
    // erase returns the following iterator, so the loop never steps from a removed entry.
    for (auto it = m_templateDownloading.begin(); it != m_templateDownloading.end();)
        it = it.value() == identifier ? m_templateDownloading.erase(it) : std::next(it);
    cancelDownload(identifier);
}

// The second name is asked for inside the first answer, because answers come back by callback.
// applied is emitted when both the template and the style are installed here; otherwise m_isChange
// renews marks that no longer match the disk.
void JSWebView::apply(int item)
{
    const QString identifier = QStringLiteral("btnStyle%1").arg(item);
    QPointer<JSWebView> self(this);
    askPage(QStringLiteral("getDownloadTemplateName"), identifier, [self, identifier](const QString &templateName) {
        if (FlashTemplate::templateFolderOfName(templateName).isNull()) {
            self->m_isChange = true;
            return;
        }
        self->askPage(QStringLiteral("getDownloadStyleName"), identifier, [self, templateName](const QString &styleName) {
            const QString stylePath = FlashTemplate::stylePathOfTemplate(templateName, styleName);
            if (stylePath.isEmpty()) {
                self->m_isChange = true;
                return;
            }
            emit self->applied(templateName, stylePath);
        });
    });
}

// Refuses while a download is listed, requested or still in the queue, since its file belongs in
// this folder. A folder that does not exist counts as cleared.
bool JSWebView::ClearCache()
{
    if (!m_downloads.isEmpty() || !m_downloadList.isEmpty() || m_iQueue->operationCount() > 0)
        return false;
    const QString folder = DownloadOperation::templateDownloadPath();
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
        return false;
    return true;
}
