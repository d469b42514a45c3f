#pragma once

#include <QWidget>

class ItemForBatchView;
class QToolButton;

// The five setting buttons of one batch row: scene, languages, template,
// output and import settings.
class BatchRowButtons : public QWidget
{
    Q_OBJECT
public:
    enum Setting { Scene, Language, Template, Output, Import, SettingCount };

    BatchRowButtons(ItemForBatchView *row, QWidget *parent = nullptr);
    ItemForBatchView *row() const { return m_row; }
    QToolButton *button(Setting setting) const;

signals:
    void settingClicked(ItemForBatchView *row, int setting);

private:
    ItemForBatchView *m_row;
    QList<QToolButton *> m_buttons;
};
