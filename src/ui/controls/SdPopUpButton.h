#pragma once

#include <QComboBox>
#include <QString>

// A pop-up list of choices that carries a text identifier, like SdButton.
class SdPopUpButton : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

private:
    QString m_identifier;
};
