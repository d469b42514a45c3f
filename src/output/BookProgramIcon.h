#pragma once

#include <QImage>
#include <QString>

// The icon a Mac application or Windows program book will show: the user's
// picture when it suits the kind (any picture for the program, an "icns"
// file for the application), otherwise the icon the book program brings
// (the application bundle's own, the largest icon image of the Windows
// program). Other kinds have no icon: a null image.
class BookProgramIcon
{
public:
    static QImage iconFor(int outputType, const QString &iconFile);
    static QImage defaultIcon(int outputType);

private:
    // The largest icon image in the resources of the Windows program `exe`.
    static QImage largestIconOf(const QByteArray &exe);
};
