#pragma once

#include <QString>

class FlashPagesAnnotations;
class StopFlag;

// The media and documents that page annotations open, copied by file name
// into the book's "files/pageConfig/".
class AnnotationFilesCopier
{
public:
    // Each needed file once. An existing copy is replaced only in a preview
    // book (one in a temporary folder); a published book keeps its copy.
    static void copyAnnotationFilesTo(const FlashPagesAnnotations *annotations, const QString &pageConfigFolder,
                                      const StopFlag *stop);
};
