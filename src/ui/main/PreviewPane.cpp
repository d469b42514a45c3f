#include "ui/main/PreviewPane.h"

#include "ui/pages/ConnectorChannel.h"

#include "core/AppStrings.h"
#include "ui/main/PreviewConnector.h"
#include "ui/main/PreviewUnlock.h"
#include "ui/main/PreviewWebPage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
// The engine leaves the text empty for some failures, such as an HTTP error
// status: the domain and code still say what happened.
QString describeFailure(const QWebEngineLoadingInfo &loading)
{
    const QString code = QStringLiteral("%1 %2").arg(int(loading.errorDomain())).arg(loading.errorCode());
    return loading.errorString().isEmpty() ? QStringLiteral("error %1").arg(code)
                                           : QStringLiteral("%1 (error %2)").arg(loading.errorString(), code);
}
} // namespace

PreviewPane::PreviewPane(QWidget *parent)
    : QWidget(parent)
    // A private profile without a disk cache: each build is read afresh.
    , m_connector(new PreviewConnector(this))
    , m_profile(new QWebEngineProfile(this))
{
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_page = new PreviewWebPage(m_profile, this);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    m_view->setAccessibleName(loadAppString(QStringLiteral("SorvaneAppD-Preview"), QStringLiteral("Preview")));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_page, &QWebEnginePage::loadFinished, this, &PreviewPane::loadFinished);
    // A load a newer one cut short is no failure.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &loading) {
        if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            emit loadFailed(loading.url(), describeFailure(loading));
    });
    installBridge();
    connect(m_connector, &PreviewConnector::unlockTyped, this, [this](const QString &user, const QString &password) {
        if (m_unlock)
            m_unlock->keep(user, password);
    });
}

void PreviewPane::installBridge()
{
    // The book calls shellrun(path) and downloadfile(url); both go to the
    // connector, and so does the unlock the viewer reports to its host.
    ConnectorChannel::install(
        m_page, m_connector,
        QStringLiteral("    window.shellrun = function (path) { connector.openPreviewFile(String(path)); };\n"
                       "    window.downloadfile = function (url) { connector.downloadPreviewFile(String(url)); };\n"
                       "    window.svHost = window.svHost || {};\n"
                       "    window.svHost.unlocked = function (user, password) {\n"
                       "      connector.keepUnlock(String(user), String(password));\n"
                       "    };"),
        QWebEngineScript::DocumentCreation);
}

void PreviewPane::installKeptUnlock()
{
    static const QString name = QStringLiteral("kept-unlock");
    for (const QWebEngineScript &old : m_page->scripts().find(name))
        m_page->scripts().remove(old);
    const QString source = m_unlock ? m_unlock->pageScript() : QString();
    if (source.isEmpty())
        return;
    // Before the viewer's own scripts, which look for it as they start.
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    m_page->scripts().insert(script);
}

PreviewPane::~PreviewPane()
{
    // The page goes before its profile.
    delete m_view;
    delete m_page;
}

namespace {
// The viewer keeps its page in the address: "#page=N", maybe among others.
QRegularExpressionMatch pagePartOf(const QUrl &url)
{
    static const QRegularExpression pagePart(QStringLiteral("(?:^|&)(page=(\\d+))"));
    return pagePart.match(url.fragment());
}
} // namespace

QUrl PreviewPane::atSamePage(const QUrl &url, const QUrl &shown)
{
    const QRegularExpressionMatch match = pagePartOf(shown);
    QUrl result = url;
    result.setFragment(match.hasMatch() ? match.captured(1) : QString());
    return result;
}

int PreviewPane::shownPage() const
{
    const QRegularExpressionMatch match = pagePartOf(url());
    return match.hasMatch() ? std::max(1, match.captured(2).toInt()) : 1;
}

void PreviewPane::showBook(const QUrl &url, int serverPort)
{
    m_page->setServerPort(serverPort);
    installKeptUnlock();
    m_page->load(atSamePage(url, m_page->url()));
}

QUrl PreviewPane::url() const
{
    return m_page->url();
}

namespace {
// A phone's screen in the viewer's pixels, and the room around it.
constexpr QSize kPhoneScreen(390, 844);
constexpr int kPhoneMargin = 28;
constexpr int kPhoneBezel = 10;
} // namespace

QRect PreviewPane::phoneScreenIn(const QRect &pane)
{
    const QSize room = pane.size().shrunkBy(QMargins(kPhoneMargin, kPhoneMargin, kPhoneMargin, kPhoneMargin));
    if (room.isEmpty())
        return pane;
    const QSize screen = kPhoneScreen.scaled(room.boundedTo(kPhoneScreen), Qt::KeepAspectRatio);
    QRect area(QPoint(), screen);
    area.moveCenter(pane.center());
    return area;
}

QRect PreviewPane::bookArea() const
{
    return m_isPhoneView ? phoneScreenIn(rect()) : rect();
}

void PreviewPane::setPhoneView(bool phone)
{
    if (phone == m_isPhoneView)
        return;
    m_isPhoneView = phone;
    placeView();
    update();
}

void PreviewPane::placeView()
{
    m_view->setGeometry(bookArea());
}

void PreviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeView();
}

void PreviewPane::paintEvent(QPaintEvent *)
{
    if (!m_isPhoneView)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The phone's body around its screen.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(bookArea()).adjusted(-kPhoneBezel, -kPhoneBezel * 2, kPhoneBezel, kPhoneBezel * 2);
    QPainterPath outline;
    outline.addRoundedRect(body, kPhoneBezel * 2.5, kPhoneBezel * 2.5);
    painter.fillPath(outline, QColor(0x1d, 0x1d, 0x1f));
    painter.setPen(QPen(palette().mid().color(), 1));
    painter.drawPath(outline);
}
