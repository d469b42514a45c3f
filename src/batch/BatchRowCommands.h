#pragma once

#include "batch/BatchOperation.h"

#include <QList>
#include <QString>
#include <QStringList>

class ItemForBatchView;

// Turns a batch row's settings into the engine's numbered commands, in the
// order the engine is fed, and names the folder each row's book goes into.
class BatchRowCommands
{
public:
    // One folder name per PDF, in order: the file's base name, and for a later
    // PDF with the same base name (from another folder) that name followed by
    // " (2)", " (3)" and so on, so two rows never write into one folder.
    static QStringList distinctFolderNames(const QStringList &pdfPaths);

    // The commands of `row`. `bookFolderName` is the sub-folder an HTML or
    // HTML5 book is written into; a merger run ignores the row's "into the
    // PDF's folder" choice.
    static QList<BatchOperation::Parament> commandsFor(const ItemForBatchView &row, const QString &bookFolderName,
                                                       bool mergerRun);

    // "HTML", "APP", "ZIP", "EXE", "HTML5" or "SDAPP"; "HTML" for any other kind.
    static QString kindKeyword(int kind);
    // The title the PDF's own attributes give, empty when it has none.
    static QString pdfTitle(const QString &pdfPath);
};
