#pragma once

#include "output/BookPasswordPrompt.h"
#include "output/BookProject.h"
#include "pages/FlashPageSourceImg.h"
#include "platform/AppPaths.h"
#include "platform/ConfinedPath.h"

#include <QDir>

// What the project fuzz targets share: a prompt that always answers, the
// promise every opened project keeps, and a clean work area between inputs.
namespace ProjectFuzzSupport {

class AnsweringPrompt : public BookPasswordPrompt
{
public:
    std::optional<QString> askPassword(const QString &) override { return QStringLiteral("fuzz"); }
    std::optional<UserLogin> askUserLogin(const QString &, const BookSecurity &) override
    {
        return UserLogin{QStringLiteral("reader"), QStringLiteral("fuzz")};
    }
    void passwordRejected(const QString &, const QString &) override {}
};

// A project's pages all lie in the book's folder or in the program's own work area.
inline bool pagesStayInside(const BookProject &project, const QString &bookFolder)
{
    const FlashPageSourceImg *source = project.flashPageSource();
    if (!source || source->pages().isEmpty())
        return false;
    for (const FlashPageList *list : {&source->pages(), &source->normalPages(), &source->thumbPages(), &source->phonePages()}) {
        for (const FlashPageRef &page : *list) {
            const QString path = page->pageFilePath();
            if (!ConfinedPath::isInside(path, bookFolder) && !ConfinedPath::isInside(path, AppPaths::privateTempBase()))
                return false;
        }
    }
    return true;
}

// Every input makes work folders of its own; none is needed by the next.
inline void removeWorkFolders()
{
    const QDir base(AppPaths::privateTempBase());
    for (const QString &name : base.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(base.filePath(name)).removeRecursively();
}

} // namespace ProjectFuzzSupport
