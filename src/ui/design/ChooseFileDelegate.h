#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class DragFileImport;
class FlashTemplateProperty;
class OKCancelButtonBox;
class PropertyEditorRunner;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// The value of a file property: a local file (chosen by browsing or dropped
// on the window, never typed), a web address typed in, or nothing. The caller
// sets the current value and the accepted extensions, runs the window and,
// when it ended with 1 (OK), reads fileName().
class ChooseFileDelegate : public QDialog
{
    Q_OBJECT
public:
    enum Kind { LocalFile = 0, WebAddress = 1, NoFile = 2 };

    explicit ChooseFileDelegate(QWidget *parent = nullptr);
    ~ChooseFileDelegate() override;

    // Runs the chooser for a file property (its value, the kinds its value
    // source lists) through `runner`; the chosen value, or nothing when cancelled.
    static std::optional<QString> chooseFor(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    QString fileName() const { return m_fileName; }
    // Stores the value and shows it with its kind: an existing file is a
    // local file, another text a web address, the empty text none.
    void setFileName(const QString &fileName);
    // Extensions without dot; "*" accepts any file. Empty entries are dropped.
    QStringList filters() const { return m_filters; }
    void setFilters(const QStringList &filters);
    // "*.png;*.jpg": the extensions from the last to the first.
    QString filterText() const;

    Kind kind() const;
    void onChangeType(Kind kind);
    // Whether `path` is of an accepted kind.
    bool checkFileType(const QString &path) const;
    // A path chosen by browsing or dropped: shown as the local file when accepted.
    void browsePDFFileFinished(const QString &path);

    QString localFilePath() const { return m_localFilePath; }
    QString webFilePath() const { return m_webFilePath; }

    QLineEdit *pathField() const { return m_txtFilePath; }
    QLineEdit *filterField() const { return m_txtFilter; }
    QPushButton *browseButton() const { return m_btnBrowse; }
    QButtonGroup *kindButtons() const { return m_mtxType; }
    DragFileImport *dropView() const { return m_dropView; }

    void onOK();
    void onBrowse();
    void onClear();

private:
    static Kind kindOf(const QString &text);
    void selectKind(Kind kind);

    QButtonGroup *m_mtxType;
    QLineEdit *m_txtFilePath;
    QLineEdit *m_txtFilter;
    QPushButton *m_btnBrowse;
    OKCancelButtonBox *m_buttons;
    DragFileImport *m_dropView;
    QStringList m_filters;
    QString m_fileName;
    QString m_localFilePath;
    QString m_webFilePath;
};
