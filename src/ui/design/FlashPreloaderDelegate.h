#pragma once

#include "book/FlashTemlPreloaderItem.h"

#include <QDialog>
#include <QList>

#include <optional>

class AddPreloader;
class FlashTemplateProperty;
class PropertyEditorRunner;
class QListView;
class QPushButton;
class TmplStyleItemModel;

// The preloader picker: the shipped and the user's preloaders as pictures; a
// double click chooses one and closes the window. Add installs a movie and
// its picture into the user's preloaders; Remove deletes the user's selected
// ones (shipped preloaders stay). Whatever way it closes, the caller takes
// getSelectedPreloaderName().
class FlashPreloaderDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit FlashPreloaderDelegate(const QString &preloaderName, QWidget *parent = nullptr);
    ~FlashPreloaderDelegate() override;

    // The settings outline's launcher for a preloader property: the picker
    // runs at the property's value and its choice is the new value, however
    // it closed.
    static std::optional<QString> launch(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    QList<FlashTemlPreloaderItem> flashPreloaderList() const { return m_flashPreloaderList; }
    // The index of the entry of that name (an empty name is "Default"), or -1.
    int preloaderNamed(const QString &name) const;
    int SelectedItemIndex() const { return m_selectedItemIndex; }
    // The chosen entry's name; with none chosen, the first entry's.
    QString getSelectedPreloaderName();
    int closeMode() const { return m_closeMode; }
    AddPreloader *addPreloaderDelegate();

    void onAdd();
    void onRemove();
    // Installs the dialog's files as a user preloader (when both exist).
    void AddPreloaderWindowDidEnd(int returnCode);

private:
    void choose(int index);
    void reloadChange();
    // Over the chosen preloader "have been selected", over the others how to choose them.
    void updateTips();
    void checkRemoveStatus();
    QList<int> selectedRows() const;

    QListView *m_imageView;
    TmplStyleItemModel *m_items;
    QPushButton *m_btnAdd;
    QPushButton *m_btnRemove;
    AddPreloader *m_addPreloaderDelegate = nullptr;
    QList<FlashTemlPreloaderItem> m_flashPreloaderList;
    int m_selectedItemIndex = -1;
    int m_closeMode = 0;
};
