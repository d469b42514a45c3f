/*
 * Holds the shared parts of the open book between two flows: takePartsOf() moves in what a project
 * read from disk contains, and configureWriter() hands the current set to a writer before it runs.
 * The parts are shared pointers, so replacing one here leaves a holder of the earlier object
 * unaffected.
 */
#include "output/OpenBook.h"

#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "output/BookProject.h"
#include "output/FlashBookOutput.h"
#include "output/FlashScenesDelegate.h"
#include "output/GenerateAssistant.h"
#include "core/AppUtility.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"

OpenBook::OpenBook()
    : m_generateAssistant(std::make_shared<GenerateAssistant>())
{
}

OpenBook::~OpenBook() = default;

namespace {
// Moves `taken` into `part` only when it holds something; a null leaves the current part in place.
template <typename Part>
void takeIfThere(std::shared_ptr<Part> &part, std::unique_ptr<Part> taken)
{
    if (taken)
        part = std::move(taken);
}
} // namespace

void OpenBook::setFlashPagesAnnotations(std::shared_ptr<FlashPagesAnnotations> value)
{
    m_flashPagesAnnotations = std::move(value);
    // The PDF's own annotations are kept apart, so that a later import of
    // the PDF's links can tell them from the user's.
    if (m_flashPagesAnnotations)
        FlashPagesAnnotations::saveOnlyPDFAnnotations(*m_flashPagesAnnotations);
}

void OpenBook::takePartsOf(BookProject &project)
{
    takeIfThere(m_flashOutline, project.takeFlashOutline());
    // Goes through the setter instead of takeIfThere(), because the setter also has the PDF's own
    // annotations saved apart.
    if (std::unique_ptr<FlashPagesAnnotations> annotations = project.takeFlashPagesAnnotations())
        setFlashPagesAnnotations(std::move(annotations));
    takeIfThere(m_pdfSearch, project.takePdfSearch());
    takeIfThere(m_bookmarkTabs, project.takeBookmarkTabs());
    takeIfThere(m_flashScenesDelegate, project.takeFlashScenesDelegate());
    if (!project.pluginBundleName().isNull())
        m_pluginBundleName = project.pluginBundleName();
    // Unlike the parts above, the name is copied even when it is empty.
    m_assistantName = project.assistantName();
    if (GenerateAssistant::isInstalledAssistantName(m_assistantName) && !project.assistantFolder().isEmpty()) {
        // The narration is built in a fresh object and swapped in only after it has loaded, so a
        // failed workspace or load keeps the current one.
        auto narration = std::make_shared<GenerateAssistant>();
        if (narration->ensureWorkSpace()) {
            AppUtility::copyFromPath(project.assistantFolder(), narration->workSpaceFolder(), false);
            if (narration->loadAssistantFromFolder(narration->workSpaceFolder()))
                m_generateAssistant = std::move(narration);
        }
    }
}

void OpenBook::configureWriter(FlashBookOutput &writer) const
{
    writer.setFlashOutline(m_flashOutline);
    writer.setFlashPagesAnnotations(m_flashPagesAnnotations);
    writer.setBookmarkTabs(m_bookmarkTabs);
    writer.setFlashScenesDelegate(m_flashScenesDelegate);
    writer.setPdfSearch(m_pdfSearch ? m_pdfSearch->pdfContent() : QList<PDFTextRef>());
    writer.setPluginBundleName(m_pluginBundleName);
    // A bare pointer passes no ownership: this book's narration must stay alive while the writer
    // uses it.
    writer.setGenerateAssistant(m_generateAssistant.get());
    // A protected book stays protected in every copy the program writes.
    const std::shared_ptr<BookSecurity> security = BookSecurity::shareInstance();
    // The order matters: a new string is generated only when none exists yet.
    if (security && security->securityType() != 0 && (!security->rc4String().isEmpty() || security->generateRC4String()))
        writer.setBookSecurity(security.get());
}
