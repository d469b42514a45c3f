#pragma once

#include <QRect>
#include <QUrl>
#include <QWidget>

class PreviewConnector;
class PreviewUnlock;
class PreviewWebPage;
class QWebEngineProfile;
class QWebEngineView;

// The right pane's live view of the book as it will be published: the
// served preview in a web view. A new book replaces the shown one only once
// it is written, and opens at the page the reader was on.
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);
    ~PreviewPane() override;

    // Shows the book at `url` of the preview server on `serverPort`, at the
    // page the pane showed before (its "#page=" part).
    void showBook(const QUrl &url, int serverPort);
    // What the pane shows, with the page it is at.
    QUrl url() const;
    // The page the reader is at (from 1); 1 when the address does not say.
    int shownPage() const;
    PreviewWebPage *page() const { return m_page; }
    // The page's "connector" object.
    PreviewConnector *connector() const { return m_connector; }
    // Where the pane keeps the unlock of a protected book (not owned): the
    // book opens with it from the next showBook on, and an unlock typed in
    // the pane goes into it.
    void setUnlock(PreviewUnlock *unlock) { m_unlock = unlock; }

    // The address `url` with the page part of `shown` (the rest of it dropped).
    static QUrl atSamePage(const QUrl &url, const QUrl &shown);

    // The phone view holds the book in a phone's screen, centred in the
    // pane, so the viewer lays itself out as on a phone; otherwise the book
    // fills the pane.
    void setPhoneView(bool phone);
    bool isPhoneView() const { return m_isPhoneView; }
    // Where the book is shown inside the pane.
    QRect bookArea() const;
    // The phone's screen for a pane of `pane`: a phone's proportions, as tall
    // as the pane allows up to a phone's own size, never wider than the pane.
    static QRect phoneScreenIn(const QRect &pane);

signals:
    void loadFinished(bool ok);
    // The book could not be loaded (a load replaced by a newer one is not
    // reported).
    void loadFailed(const QUrl &url, const QString &reason);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void installBridge();
    void installKeptUnlock();
    void placeView();

    PreviewConnector *m_connector = nullptr;
    PreviewUnlock *m_unlock = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    PreviewWebPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    bool m_isPhoneView = false;
};
