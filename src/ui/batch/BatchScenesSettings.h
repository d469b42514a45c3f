#pragma once

#include <QDialog>

class FlashScenesDelegate;
class QListView;

// Picks the scene of a batch row (or of the default settings): the installed
// scenes as pictures, the current one preselected; a double click (or Enter)
// on a scene ends the window with 1, closing it ends it with 0. The chooser
// has its own catalogue, built from the same scene folders in the same order
// as the rows', so selectedIndex() is valid in theirs.
class BatchScenesSettings : public QDialog
{
    Q_OBJECT
public:
    explicit BatchScenesSettings(QWidget *parent = nullptr);
    ~BatchScenesSettings() override;

    // Preselects the first scene of that name, else entry 0 (none).
    void setSelectedSceneName(const QString &name);
    // The chosen scene's name; the none entry's when the index is past the end.
    QString selectedSceneName() const;
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    int closeMode() const { return m_closeMode; }
    FlashScenesDelegate *flashScenesDelegate() const { return m_flashScenesDelegate; }
    QListView *sceneInfoView() const { return m_sceneInfoView; }

private:
    FlashScenesDelegate *m_flashScenesDelegate;
    QListView *m_sceneInfoView;
    int m_selectedIndex = 0;
    int m_closeMode = 0;
};
