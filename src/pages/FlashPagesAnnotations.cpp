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
#include <QTextStream>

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

QStringList FlashPagesAnnotations::pagesAnnotationsPageScripts() const
{
    return PagesAnnotationsScript::pageScripts(m_pagesAnnotationsNode);
}

void FlashPagesAnnotations::saveToFolder(const QString &folder) const
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    TreeRemoval::removeContents(folder);

    // The tree is written where it stands: a copy of it in a document of its
    // own would cost several times the writing (an opened book's annotations
    // are kept so as it is adopted).
    QByteArray text;
    {
        QTextStream stream(&text);
        stream.setEncoding(QStringConverter::Utf8);
        stream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        if (m_pagesAnnotationsNode.isNull())
            stream << "<pagesAnnos/>";
        else
            m_pagesAnnotationsNode.save(stream, -1);
    }
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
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
