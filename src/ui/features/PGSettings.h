#pragma once

#include <QDialog>

class PasswordGenerator;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// Edits one password generator in place: its character classes, its length
// (1 to 100 from the spin box; a longer typed length is kept) and the symbols
// it never uses. OK checks the choices and may ask about them; Cancel leaves
// the generator as it was.
class PGSettings : public QDialog
{
    Q_OBJECT
public:
    PGSettings(PasswordGenerator &generator, QWidget *parent = nullptr);

    // The characters of `text` that belong to the generator's symbol set, in order.
    static QString symbolsFilter(const QString &text);

    // 1 after OK, 0 otherwise.
    int closeMode() const { return m_closeMode; }

public slots:
    void accept() override;
    void reject() override;

private:
    void buildLayout();
    quint32 checkedType() const;

    PasswordGenerator &m_generator;
    QCheckBox *m_btnBigLettes;
    QCheckBox *m_btnSmallLettes;
    QCheckBox *m_btnNumbers;
    QCheckBox *m_btnSymbols;
    QSpinBox *m_txtLength;
    QLineEdit *m_txtExcludeSymbols;
    int m_closeMode = 0;
};
