#include "batch/BatchResult.h"

#include <QHash>

QString BatchResult::description(int returnCode)
{
    static const QHash<int, QString> texts = {
        {0, QStringLiteral("not run")},
        {1, QStringLiteral("the book was written")},
        {2, QStringLiteral("the input PDF is missing, cannot be opened or unlocked, or has no pages")},
        {4, QStringLiteral("no pages could be made from the PDF")},
        {5, QStringLiteral("the PDF's outline could not be imported")},
        {6, QStringLiteral("the PDF's links could not be imported")},
        {7, QStringLiteral("the PDF's search text could not be imported")},
        {8, QStringLiteral("the output folder cannot be created")},
        {9, QStringLiteral("the icon file does not exist")},
        {10, QStringLiteral("the output folder does not exist")},
        {11, QStringLiteral("the book name is empty or not one plain file name")},
        {12, QStringLiteral("the icon file is missing or of the wrong kind")},
        {13, QStringLiteral("a mobile version was asked for but no mobile template is installed")},
        {14, QStringLiteral("the mobile template is not installed")},
        {15, QStringLiteral("the template and style are not written as TEMPLATE#STYLE")},
        {16, QStringLiteral("no such template")},
        {17, QStringLiteral("no such style of the template")},
        {18, QStringLiteral("no such scene")},
        {19, QStringLiteral("the book could not be written")},
        {20, QStringLiteral("the template or style could not be loaded")},
        {21, QStringLiteral("the scene could not be prepared")},
        {22, QStringLiteral("unknown command number")},
        {23, QStringLiteral("unknown output kind")},
        {24, QStringLiteral("the quality must be 1 to 5")},
        {25, QStringLiteral("the page engine must be SWF or IMAGE")},
        {26, QStringLiteral("the outline choice must be yes or no")},
        {27, QStringLiteral("the links choice must be yes or no")},
        {28, QStringLiteral("the search choice must be yes or no")},
        {29, QStringLiteral("the window size must be MAX, FULLSCREEN or WIDTH,HEIGHT")},
        {30, QStringLiteral("the mobile choice must be yes or no")},
        {31, QStringLiteral("the window hide mode must be yes or no")},
        {32, QStringLiteral("stopped")},
        {33, QStringLiteral("the page range selects no page of the PDF")},
        {34, QStringLiteral("command 18 is not accepted")},
        {36, QStringLiteral("another conversion is writing this folder")},
    };
    return texts.value(returnCode, QStringLiteral("unknown result"));
}
