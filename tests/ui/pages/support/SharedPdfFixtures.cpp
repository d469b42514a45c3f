// The PDF writers of the page tests serve the page windows' tests too: built
// into these programs from the one source rather than copied.
#include "pages/support/PdfFixtures.cpp"
