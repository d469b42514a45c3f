#pragma once

#include "ui/controls/SdButton.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QVBoxLayout;
class TmplStyleItemModel;

// A picker panel of pictures: the pictures in an icon list over a
// TmplStyleItemModel, and below them a tip area with a message line and the
// buttons to get more pictures online, add one and remove the chosen one.
// The panel is built in two steps: the constructor makes the empty panel and
// loadDispViewInf() its parts, which subclasses may then re-lay or remove.
// The owner connects the buttons and the list's selection.
class BackgroundSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundSettingView(QWidget *parent = nullptr);

    // Builds the parts; a second call changes nothing.
    virtual void loadDispViewInf();

    TmplStyleItemModel *itemModel() const { return m_itemModel; }
    // The parts; null before loadDispViewInf() and, for the buttons, after a
    // subclass removed them.
    QWidget *tipView() const { return m_tipView; }
    QLabel *lblMessage() const { return m_lblMessage; }
    SdButton *btnOnline() const { return m_btnOnline; }
    SdButton *btnNew() const { return m_btnNew; }
    SdButton *btnRemove() const { return m_btnRemove; }
    QListView *imageView() const { return m_imageView; }
    // The list scrolls itself: the scroll view is the image view seen as its
    // scroll area (a list inside another scroll area would scroll twice).
    QAbstractScrollArea *scrollView() const;

protected:
    // The tip area's column: the message line, then the row of buttons.
    QVBoxLayout *tipLayout() const { return m_tipLayout; }
    // Takes the online, new and remove buttons out of the panel.
    void removePickerButtons();

private:
    SdButton *makeButton(const QString &key, const QString &title, const QString &iconName);

    TmplStyleItemModel *m_itemModel;
    QPointer<QWidget> m_tipView;
    QPointer<QLabel> m_lblMessage;
    QPointer<SdButton> m_btnOnline;
    QPointer<SdButton> m_btnNew;
    QPointer<SdButton> m_btnRemove;
    QPointer<QListView> m_imageView;
    QVBoxLayout *m_tipLayout = nullptr;
};
