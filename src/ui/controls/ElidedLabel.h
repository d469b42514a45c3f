#pragma once

#include <QLabel>

// A one-line label that never widens its window: a text longer than the
// label is shown shortened in the middle ("/home/me/…/book.pdf"). The whole
// text is its accessible name, and its tooltip while it is shortened.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_fullText;
};
