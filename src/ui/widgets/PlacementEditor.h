#pragma once

#include <QDialog>

class PlacementView;
class QComboBox;
class QDoubleSpinBox;

// Where the widget sits on the page, its transparency and its layer, kept in
// the working folder's six-line "settings.dat" when the user presses OK.
class PlacementEditor : public QDialog
{
    Q_OBJECT
public:
    // Starts from "settings.dat", else `defaultsFile`, else the whole page.
    PlacementEditor(const QString &workingFolder, const QString &defaultsFile, QWidget *parent = nullptr);

    void setPageImage(const QImage &image);
    // Writes "settings.dat"; false (with a message) when it cannot.
    bool save();

private:
    QString m_settingsFile;
    PlacementView *m_view = nullptr;
    QDoubleSpinBox *m_alpha = nullptr;
    QComboBox *m_layer = nullptr;
};
