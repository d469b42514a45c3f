#pragma once

#include <QColor>
#include <QDialog>

class BookMarkTabsDelegate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The bookmark tab editor. In add mode it enters one new tab after the other
// (Return saves it and proposes the next: the page two further on and, when
// asked, a new random light colour); in edit mode it walks through the
// existing tabs. A proposed page past the book's last page is asked about
// once: No closes the window, Yes lets later pages past the end through.
class BookmarkTabSetting : public QDialog
{
    Q_OBJECT
public:
    enum Type { AddMode = 0, EditMode = 1 };

    BookmarkTabSetting(BookMarkTabsDelegate &tabs, Type type, int currentRow, int totalPage, QWidget *parent = nullptr);

    int currentRow() const { return m_currentRow; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void onNext();
    void onPrevious();
    void onClose();
    void onColorSelect();

    QLineEdit *txtCaption() const { return m_txtCaption; }
    QLineEdit *txtPage() const { return m_txtPage; }
    QPushButton *btnColor() const { return m_btnColor; }
    QPushButton *btnNext() const { return m_btnNext; }
    QPushButton *btnPrevious() const { return m_btnPrevious; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QCheckBox *btnAutoChangeColor() const { return m_btnAutoChangeColor; }
    QLabel *lblTip() const { return m_lblTip; }

private:
    void loadCurrentItem();
    void proposeNewTab(int page);
    void modifyCurrentItem();
    void saveCurrentItem();
    bool namesTab(int row) const;

    BookMarkTabsDelegate &m_tabs;
    const Type m_type;
    int m_currentRow;
    const int m_totalPage;
    bool m_outOfRangeAnswered = false;
    QColor m_color;
    QLineEdit *m_txtCaption;
    QLineEdit *m_txtPage;
    QPushButton *m_btnColor;
    QLabel *m_lblTip;
    QPushButton *m_btnCancel;
    QPushButton *m_btnPrevious;
    QPushButton *m_btnNext;
    QCheckBox *m_btnAutoChangeColor;
};
