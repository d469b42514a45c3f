#pragma once

#include <QIcon>
#include <QImage>
#include <QPushButton>

// The book manager's icons: six drawn in code (the "more" chevron, the four
// order arrows, the external book) and the named icons of its buttons.
class ManagerIcons
{
public:
    static QImage drawMoreLogo();
    static QImage logoForMoveUp();
    static QImage logoForMoveDown();
    static QImage logoForMoveTop();
    static QImage logoForMoveBottom();
    static QImage logoForExternBook();
    // "bkShare", "bkEdit", "bkDisplay", "bkHide", "bkDelete", "bkDownload",
    // "bkRefresh", "bkGroups", "bkPrivate", "bkAllFiles", "bkPublic", "bkSubGroup".
    static QIcon icon(const QString &name);
};

// The toolbar's rounded, softly shaded button: a dark-to-light border, a
// light face, a darker face while pressed and a 10 % dark veil when
// disabled; the icon centred when there is no title.
class ManagerButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ManagerButton(const QIcon &icon, const QString &title = QString(), QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
