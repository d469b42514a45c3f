#pragma once

#include <QWidget>

class MultSegmentCtrl;
class QLabel;

// The toolbar item that switches the main window between the desktop book
// and the phone (HTML5) book: two picture segments over the mode's name.
class DisplayModeBar : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayModeBar(QWidget *parent = nullptr);

    // Shows the mode without reporting a choice.
    bool isHtml5Version() const { return m_isHtml5Version; }
    void setIsHtml5Version(bool isHtml5Version);

    MultSegmentCtrl *segments() const { return m_segments; }
    QString label() const;

signals:
    // The user chose a mode (perhaps the current one again).
    void modeChosen(bool isHtml5Version);

private:
    MultSegmentCtrl *m_segments;
    QLabel *m_label;
    bool m_isHtml5Version = false;
};
