#pragma once

#include <QWidget>

// A plain-text message shown whole: it wraps at word boundaries, and inside a
// word too long for a line (a path, an address), so it never widens its
// window; it grows in height instead. The text is its accessible name.
class WrappedMessageLine : public QWidget
{
    Q_OBJECT
public:
    explicit WrappedMessageLine(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // The height the whole text takes at `width`, at least one line.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
};
