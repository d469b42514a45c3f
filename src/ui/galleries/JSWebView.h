#pragma once

#include "output/GalleryPackage.h"
#include "ui/controls/ProgressSpinner.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class DownloadOperation;
class GalleryPageObject;
class GalleryWebPage;
class OperationQueue;
class QTimer;
class QWebEngineView;
struct Notification;

// The bridge between an online gallery page and the program. It loads the
// page into a web view, gives the page the object "jsViewOn" (its clicks are
// all the page can hand over), marks the installed items through the page's
// own functions, downloads the packages behind the page's download buttons
// with DownloadOperation and installs them as data (GalleryPackage). Script
// calls run asynchronously; every argument goes into the page as a JSON
// literal. A repeating 0.3 s tick does the queued work. While a page loads a
// spinner turns over the view; this class hides it also when the page has
// not finished 120 ticks after the last navigation. This class serves the
// template gallery (templates with their themes); the background and scene
// galleries override the click, download and mark steps, and keep the
// spinner until the page's load has ended.
class JSWebView : public QObject
{
    Q_OBJECT
public:
    explicit JSWebView(QWebEngineView *webView, QObject *parent = nullptr);
    ~JSWebView() override;

    // Loads "<address>?<time>" ("&" when the address has a query). An empty
    // address loads nothing.
    void loadWeb(const QString &address);
    bool isChange() const { return m_isChange; }
    void setIsChange(bool change) { m_isChange = change; }
    // Empties the download folder; refused (false, nothing deleted) while a download is queued.
    bool ClearCache();

    // The spinner over the view while its page loads (null without a view).
    ProgressSpinner *connectIndictor() const { return m_connectIndictor; }
    // Ticks left until the spinner gives up on a page that does not finish.
    int loadPageTimerOut() const { return m_loadPageTimerOut; }
    void setLoadPageTimerOut(int ticks) { m_loadPageTimerOut = ticks; }
    static constexpr int kLoadPageTicks = 120;

    bool didLoadedPage() const { return m_didLoadedPage; }
    bool isValiableJS() const { return m_isValiableJS; }
    bool isInitialPage() const { return m_isInitialPage; }
    int queuedDownloads() const;

    // The tag that replaces every "." of a template package's file name
    // (setting "OnlineTemplatePackageTag", default "-For-Linux.").
    static QString packageTag();
    static QString taggedTemplateURL(const QString &address);

signals:
    // Apply on a gallery item: the template and the theme folder to choose.
    void applied(const QString &templateName, const QString &stylePath);
    // An item was installed.
    void itemInstalled(const QString &name);

protected:
    // --- Calls into the page
    void callPage(const QString &function, const QVariantList &arguments = {});
    void setSelectStyle(int item);
    void setInstalled(const QString &templateName, const QString &styleName);
    void setDownloadPercent(int percent, const QString &identifier);
    void cancelDownload(const QString &identifier);
    void resetApplyStatus();
    // Evaluates the script in the page and hands its value on (not after the bridge has gone).
    void runScript(const QString &script, std::function<void(const QVariant &)> answer);
    // Evaluates the page function with the identifier and hands its text answer on.
    void askPage(const QString &function, const QString &identifier, std::function<void(const QString &)> answer);

    // --- Steps the galleries replace
    virtual void buttonOnClick(const QString &elementId, const QVariantMap &attributes);
    virtual void processDownloadRequest(const QVariantMap &request);
    virtual void onDownloadEnded(DownloadOperation *operation, const QVariantMap &request, int fileType, int status,
                                 const QString &message);
    virtual void onDownloadProgress(const QString &identifier, int fileType, int percent);
    virtual void setOnlineTemplateStatus();
    virtual void apply(int item);
    virtual void waitingStep();
    // Whether the spinner goes when the ticks after a navigation ran out.
    virtual bool hidesSpinnerOnTimeOut() const { return true; }

    // Queues a download of `address` for the request; false when that address is already queued.
    bool startDownload(const QString &address, const QVariantMap &request, int fileType);
    bool CheckDownloadQueue(const QString &address) const;
    // A theme package fetched before and still in the download folder is
    // installed instead of fetched again, once its template is there; true
    // when the theme is installed now.
    bool installEarlierTheme(const QVariantMap &request, const QString &styleURL);
    // Installs, and tells the user why not when `tell` is set.
    GalleryPackage::Result installPackage(GalleryPackage::Kind kind, const QString &path,
                                          const GalleryPackage::Expectation &expected, bool tell);
    static GalleryPackage::Expectation expectationOf(const QVariantMap &request, const QString &prefix);
    static int itemNumber(const QString &identifier, const QString &prefix);
    static QString text(const QString &english);
    void showDownloadRequestRefused();

    QHash<QString, int> m_templatePercent;
    QHash<QString, int> m_stylePercent;
    QHash<QString, QString> m_templateDownloading; // template name -> request identifier
    struct WaitingTheme
    {
        QString templateName;
        QString path;
        GalleryPackage::Expectation expected;
    };
    QList<WaitingTheme> m_styleInstallQueue;
    bool m_isInitialPage = false; // the installed marks were sent since the page loaded
    bool m_isChange = false;      // the marks must be renewed at the next tick

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Download
    {
        std::shared_ptr<DownloadOperation> operation;
        QVariantMap request;
        int fileType = 0;
    };
    void initPage();
    void onTick();
    void onClick(const QVariantMap &click);
    void onDownloadNotification(const Notification &note, bool ended);
    void cancelRequest(const QString &identifier);
    void showSpinner(bool shown);
    void placeSpinner();

    QPointer<QWebEngineView> m_webView;
    QPointer<GalleryWebPage> m_page;
    GalleryPageObject *m_pageObject;
    QTimer *m_repeatTimer;
    std::unique_ptr<OperationQueue> m_iQueue;
    QList<Download> m_downloads;
    QList<QVariantMap> m_downloadList;
    QPointer<ProgressSpinner> m_connectIndictor;
    int m_loadPageTimerOut = kLoadPageTicks;
    bool m_didLoadedPage = false;
    bool m_isValiableJS = false;
};
