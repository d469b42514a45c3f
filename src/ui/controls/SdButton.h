#pragma once

#include <QPushButton>
#include <QString>

// A push button that carries a text identifier, so one handler serving many
// buttons knows which one was pressed (a property key, a row number).
class SdButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

private:
    QString m_identifier;
};
