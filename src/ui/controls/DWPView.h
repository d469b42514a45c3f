#pragma once

#include <QWidget>

class QButtonGroup;
class QToolButton;

// The choice of what happens to wide pages (two-page spreads) of an imported
// PDF: three picture buttons, of which one is on. Tags: 0 none (pages stay as
// they are), 1 detect (wide pages are cut in two), 2 all (every page is a
// spread and is cut). Tab reaches each button; the arrow keys move the choice.
class DWPView : public QWidget
{
    Q_OBJECT
public:
    explicit DWPView(QWidget *parent = nullptr);

    // Selects the choice of the tag; a tag below 0 selects the first choice,
    // one beyond the choices the last. Reports nothing.
    void selectCellByTag(int tag);
    // 0, 1 or 2; -1 before anything was selected.
    int selectedTag() const;
    // The choice's title ("None", "Auto Detect", "All wide pages"), held to the tags.
    static QString titleForTag(int tag);

signals:
    // The user chose another tag.
    void selectionChanged(int tag);

private:
    QButtonGroup *m_choices;
};
