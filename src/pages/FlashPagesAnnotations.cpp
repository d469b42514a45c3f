#include "pages/FlashPagesAnnotations.h"

#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "pages/PagesAnnotationsScript.h"
#include "platform/AppPaths.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// A document holding an independent copy of `tree`, or an empty `pagesAnnos`.
QDomDocument documentOf(const QDomElement &tree)
{
    QDomDocument document;
    document.appendChild(tree.isNull() ? document.createElement(QStringLiteral("pagesAnnos"))
                                       : document.importNode(tree, true));
    return document;
}
} // namespace

void FlashPagesAnnotations::setPagesAnnotationsNode(const QDomElement &node)
{
    m_document = node.ownerDocument();
    m_pagesAnnotationsNode = node;
}

QDomElement FlashPagesAnnotations::newTree()
{
    QDomDocument document;
    QDomElement tree = document.createElement(QStringLiteral("pagesAnnos"));
    document.appendChild(tree);
    setPagesAnnotationsNode(tree);
    return tree;
}

QString FlashPagesAnnotations::pagesAnnotationsJS() const
{
    return PagesAnnotationsScript::scriptOf(m_pagesAnnotationsNode);
}

void FlashPagesAnnotations::saveToFolder(const QString &folder) const
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    TreeRemoval::removeContents(folder);

    QDomDocument document = documentOf(m_pagesAnnotationsNode);
    document.insertBefore(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")),
        document.firstChild());
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(document.toByteArray(-1));
        file.commit();
    }

    for (const QString &path : m_needFiles) {
        const QFileInfo source(path);
        // Only the file's own name is used, so a copy never lands outside the folder.
        if (source.isFile() && PlainName::isPlain(source.fileName()))
            QFile::copy(path, QDir(folder).filePath(source.fileName()));
    }
}

FlashPagesAnnotationsRef FlashPagesAnnotations::deepCopy() const
{
    auto copy = std::make_shared<FlashPagesAnnotations>();
    if (!m_pagesAnnotationsNode.isNull())
        copy->setPagesAnnotationsNode(documentOf(m_pagesAnnotationsNode).documentElement());
    copy->m_needFiles = m_needFiles;
    copy->m_detectWidePage = m_detectWidePage;
    copy->m_widePage = m_widePage;
    return copy;
}

QString FlashPagesAnnotations::folderForPDFAnnos()
{
    // Made again once the run's work folders went (a run that quit and
    // started again in the same process).
    static QString folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    return folder;
}

void FlashPagesAnnotations::saveOnlyPDFAnnotations(const FlashPagesAnnotations &annotations)
{
    annotations.saveToFolder(folderForPDFAnnos());
}
