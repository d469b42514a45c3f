#pragma once

#include <QWidget>

#include <functional>

class ItemForBatchView;
class QButtonGroup;
class QComboBox;
class QPushButton;

// Where the books of a batch go and what they are called: the output folder,
// the book name and the title, each typed (macros such as "{File Name}" or
// "{PDF Title}" are offered) or taken from the PDF (its folder, its file
// name, its title). Shared by the batch window and its settings dialog.
class OutputNameFields : public QWidget
{
    Q_OBJECT
public:
    explicit OutputNameFields(QWidget *parent = nullptr);

    void load(const ItemForBatchView &item);
    void save(ItemForBatchView &item) const;
    // Each typed field (and Browse) is usable only when its value is typed.
    void followChoices();
    void onBrowseOutputFolder();
    // Replaces the folder chooser in tests; an empty function restores it.
    void setFolderChooser(std::function<QString(const QString &start)> chooser) { m_chooser = std::move(chooser); }

    QComboBox *comOutputFolder() const { return m_comOutputFolder; }
    QComboBox *comOutputName() const { return m_comOutputName; }
    QComboBox *comTitle() const { return m_comTitle; }
    QButtonGroup *mxToPDFFolder() const { return m_mxToPDFFolder; }
    QButtonGroup *mxNameFromPDF() const { return m_mxNameFromPDF; }
    QButtonGroup *mxTitleFromPDF() const { return m_mxTitleFromPDF; }
    QPushButton *btnBrowseOutputFolder() const { return m_btnBrowseOutputFolder; }

signals:
    void changed();

private:
    QComboBox *m_comOutputFolder;
    QComboBox *m_comOutputName;
    QComboBox *m_comTitle;
    QButtonGroup *m_mxToPDFFolder;
    QButtonGroup *m_mxNameFromPDF;
    QButtonGroup *m_mxTitleFromPDF;
    QPushButton *m_btnBrowseOutputFolder;
    std::function<QString(const QString &)> m_chooser;
};
