// The PDF writers of the page tests make the batch window's sample PDFs.
#include "pages/support/PdfFixtures.cpp"
