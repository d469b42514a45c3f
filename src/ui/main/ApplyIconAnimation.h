#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;

// Animates the Apply action's picture while template changes wait to be
// previewed: every 0.33 s the next of three frames, "apply1", "apply2",
// "apply3", then "apply1" again; stopping puts the picture "apply" back.
class ApplyIconAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int intervalMs = 330;
    static constexpr int frameCount = 3;

    explicit ApplyIconAnimation(QAction *action, QObject *parent = nullptr);

    // Does nothing while it runs.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // The frame shown last, 0 to 2.
    int tag() const { return m_tag; }

    // The picture of `frame` (1 to 3). A frame the icon set lacks shows the
    // plain picture, the third one dimmed, so the action still pulses.
    static QIcon frameIcon(int frame);

private:
    void advance();

    QPointer<QAction> m_action;
    QTimer m_timer;
    int m_tag = 0;
};
