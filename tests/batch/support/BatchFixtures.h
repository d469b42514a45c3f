#pragma once

#include "batch/BatchPasswordPrompt.h"

#include <QList>
#include <QString>

#include <optional>

// A password prompt that answers with a fixed password (or cancels) and
// remembers what it was asked and told.
class FixedPasswordPrompt : public BatchPasswordPrompt
{
public:
    explicit FixedPasswordPrompt(std::optional<QString> answer) : m_answer(std::move(answer)) {}
    std::optional<QString> askPassword(const QString &pdfName) override
    {
        asked.append(pdfName);
        return m_answer;
    }
    void passwordRejected(const QString &message, const QString &) override { rejections.append(message); }

    QList<QString> asked;
    QList<QString> rejections;

private:
    std::optional<QString> m_answer;
};

// Small inputs of the conversion tests.
class BatchFixtures
{
public:
    // A PDF of `pages` portrait pages in a fresh scratch folder.
    static QString writePdf(int pages, const QString &name = QStringLiteral("book.pdf"));
    // A one-page PDF whose document information holds these entries (a
    // missing value leaves the entry out); dates are PDF date texts.
    static QString writePdfWithInfo(const QList<std::pair<QString, QString>> &info);
    // A scene folder named `name` in the user's scene folder.
    static bool installUserScene(const QString &name);
};
