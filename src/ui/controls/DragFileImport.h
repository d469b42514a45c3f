#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMimeData;

// Posted (object: the DragFileImport) after a drop that brought at least one
// accepted path; the observer reads the view's dragResult().
extern const QString DragReportNotification;

// A transparent drop target laid over a widget: it always covers the whole
// widget it is made for and stays above that widget's other children. Files
// dragged in from the desktop pass when their extension is in `filters`;
// their paths go to dragResult(), DragReportNotification is posted and
// filesDropped() emitted. While an acceptable drag is over it, a grey frame
// 5 px wide marks it.
//
// Mouse input is not its business: clicks, moves, wheel turns, context-menu
// and tooltip requests go on to the widget beneath it, so the controls it
// covers work as before. (A widget transparent for mouse events could not
// take drops at all.)
class DragFileImport : public QWidget
{
    Q_OBJECT
public:
    explicit DragFileImport(QWidget *covered);

    // Accepted extensions ("pdf"), or "*" for any path; case does not matter.
    QStringList filters() const { return m_filters; }
    void setFilters(const QStringList &filters) { m_filters = filters; }
    // Folders pass as well.
    bool allowDirectory() const { return m_allowDirectory; }
    void setAllowDirectory(bool allow) { m_allowDirectory = allow; }
    // A drag that would be accepted is over the view.
    bool highlight() const { return m_highlight; }
    // The accepted paths of the last drop, in the order of the drag.
    QStringList dragResult() const { return m_dragResult; }

    // Whether `path` passes: its extension equals a filter, or a filter is
    // "*"; failing that, with allowDirectory, when it is an existing folder.
    bool checkFilters(const QString &path) const;

signals:
    void filesDropped(const QStringList &paths);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The dragged local paths that pass the filters, in order.
    QStringList acceptedPaths(const QMimeData *data) const;
    void setHighlight(bool on);
    // Sends a mouse-like event on to the widget beneath; false when the
    // event is of another kind.
    bool passOn(QEvent *event);
    QWidget *widgetBeneath(const QPoint &globalPos) const;

    QStringList m_filters;
    bool m_allowDirectory = false;
    bool m_highlight = false;
    QStringList m_dragResult;
    // The widget that took the last press: it gets the moves and the release.
    QPointer<QWidget> m_mouseReceiver;
};
