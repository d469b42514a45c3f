#pragma once

#include <QComboBox>

// The import quality levels, best first: the selected index is the level
// (ImageUtility's quality table).
class ImportQualityPopUp : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kLevelCount = 5;

    explicit ImportQualityPopUp(QWidget *parent = nullptr);

    int level() const { return currentIndex(); }
    // Levels outside 0..4 select level 0.
    void setLevel(int level);
};
