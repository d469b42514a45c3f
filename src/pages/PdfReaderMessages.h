#pragma once

// What the PDF reader (poppler) says about a document's faults ("Bad named
// destination value", "Incorrect password"...) goes to the program's log,
// not to its standard error, where it would bury the program's own output:
// a damaged PDF can produce thousands of such lines. Only the first few of
// a run are kept, with a note when more were left out.
namespace PdfReaderMessages {
// Call early in main(); calling it again changes nothing.
void sendToLog();
} // namespace PdfReaderMessages
