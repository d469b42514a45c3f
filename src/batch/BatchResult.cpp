/*
 * Turns a result code into a sentence through one fixed table and hands that sentence, with the
 * prefix "batchD-", to loadAppText. A code without an entry still gets a text, so any integer may
 * be passed in.
 */
#include "batch/BatchResult.h"

#include "core/AppStrings.h"

#include <QHash>

QString BatchResult::description(int returnCode)
{
    // Built once, on the first call. Code 1 is the single success: BatchRun marks a row failed for
    // any other code it ends the row with, and uses 32 when the engine ended with code 0. Codes 3
    // and 35 have no entry, so 35 yields "unknown result". A new engine code needs a line here, or
    // reports show that same text.
    static const QHash<int, const char *> texts = {
        {0, "not run"},
        {1, "the book was written"},
        {2, "the input PDF is missing, cannot be opened or unlocked, or has no pages"},
        {4, "no pages could be made from the PDF"},
        {5, "the PDF's outline could not be imported"},
        {6, "the PDF's links could not be imported"},
        {7, "the PDF's search text could not be imported"},
        {8, "the output folder cannot be created"},
        {9, "the icon file does not exist"},
        {10, "the output folder does not exist"},
        {11, "the book name is empty or not one plain file name"},
        {12, "the icon file is missing or of the wrong kind"},
        {13, "a mobile version was asked for but no mobile template is installed"},
        {14, "the mobile template is not installed"},
        {15, "the template and style are not written as TEMPLATE#STYLE"},
        {16, "no such template"},
        {17, "no such style of the template"},
        {18, "no such scene"},
        {19, "the book could not be written"},
        {20, "the template or style could not be loaded"},
        {21, "the scene could not be prepared"},
        {22, "unknown command number"},
        {23, "unknown output kind"},
        {24, "the quality must be 1 to 5"},
        {25, "the page engine must be SWF or IMAGE"},
        {26, "the outline choice must be yes or no"},
        {27, "the links choice must be yes or no"},
        {28, "the search choice must be yes or no"},
        {29, "the window size must be MAX, FULLSCREEN or WIDTH,HEIGHT"},
        {30, "the mobile choice must be yes or no"},
        {31, "the window hide mode must be yes or no"},
        {32, "stopped"},
        {33, "the page range selects no page of the PDF"},
        {34, "command 18 is not accepted"},
        {36, "another conversion is writing this folder"},
    };
    return loadAppText("batchD-", texts.value(returnCode, "unknown result"));
}
