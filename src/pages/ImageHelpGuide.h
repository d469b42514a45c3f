#pragma once

#include <QString>
#include <QStringList>

// The start tips of the image import window, one per opening in turn. The
// index of the next tip lives in ".imageHelp" of the application folder as
// decimal text.
class ImageHelpGuide
{
public:
    static constexpr int ImageHelpLimited = 3;

    // The tips, in the interface language.
    static QStringList helpGuide();
    // The tip of this opening: the one the file names (the first when the
    // file is missing, unreadable or out of range; a missing file is written
    // with "0"), and the next index written back (after the last, 0).
    static QString nextTip(const QString &appFolder);

    static int readHelpIndex(const QString &appFolder);
    static void saveHelpIndex(const QString &appFolder, int index);
};
