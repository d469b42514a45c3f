#pragma once

#include "ui/controls/SdButton.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

// One row of the review of page images made for the mobile version: the
// image, and buttons to preview it, make it again or replace it. Each button
// carries the row's number as its identifier, given once when the row is
// first shown and kept if the row index changes later; a press reports the
// row taken from that identifier.
class SvImageManageView : public QWidget
{
    Q_OBJECT
public:
    explicit SvImageManageView(QWidget *parent = nullptr);

    int rowIndex() const { return m_rowIndex; }
    void setRowIndex(int rowIndex) { m_rowIndex = rowIndex; }
    // Shows `image` scaled into the image view.
    void setImage(const QImage &image);

    QLabel *imageView() const { return m_imageView; }
    SdButton *btnPreview() const { return m_btnPreview; }
    SdButton *btnRetry() const { return m_btnRetry; }
    SdButton *btnReplace() const { return m_btnReplace; }

signals:
    void previewRequested(int row);
    void retryRequested(int row);
    void replaceRequested(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    SdButton *makeButton(const QString &key, const QString &title, const QString &iconName,
                         void (SvImageManageView::*request)(int));
    // Gives every button that has none the row index as identifier.
    void stampIdentifiers();

    QLabel *m_imageView;
    SdButton *m_btnPreview;
    SdButton *m_btnRetry;
    SdButton *m_btnReplace;
    int m_rowIndex = 0;
};
