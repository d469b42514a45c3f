#pragma once

#include <QDialog>
#include <QPoint>

class AboutView;
class QLabel;
class QPushButton;

// The About box: a borderless window shaped by its picture, showing the
// program's version, the maker's line and a link to the maker's web site.
// It is dragged by any point of the picture and closed with Close or Esc.
class AboutWindowController : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindowController(QWidget *parent = nullptr);

    // Runs the About box of `parent` modally. The box belongs to `parent`
    // (made on its first use, kept while `parent` lives), so one box serves
    // the whole run of the main window and goes with it, before the
    // application object. Without a parent a box is made for this one run.
    // `fromMenu` is passed on to runModal().
    static void OpenAboutWindow(bool fromMenu, QWidget *parent);
    // Runs the box until it is closed, with the closing button focused.
    void runModal(bool fromMenu);

    // Where the last mouse press hit the window, in its own coordinates.
    QPoint initialLocation() const;
    void setInitialLocation(const QPoint &location);

    // Where a window at `origin` goes when the mouse, pressed at
    // `initialLocation` in it, is now at `location` in it: moved with the
    // mouse, but with its top edge never above the top of `visibleArea`
    // (the screen without its panels; no limit when empty). Left, right
    // and down are not limited.
    static QPoint draggedOrigin(const QPoint &origin, const QPoint &location, const QPoint &initialLocation,
                                const QRect &visibleArea);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void fillLabels();

    AboutView *m_view;
    QLabel *m_lblName;
    QLabel *m_lblVersion;
    QLabel *m_lblAttribution;
    QLabel *m_lblWebsite;
    QPushButton *m_btnClose;
    QPoint m_initialLocation;
    bool m_movedBySystem = false;
};
