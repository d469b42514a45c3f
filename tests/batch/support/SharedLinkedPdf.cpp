// The hand-made PDFs with links and an outline of the page tests serve the
// batch tests too: built from the one source rather than copied.
#include "pages/support/LinkedPdf.cpp"
