#pragma once

#include <QStringList>

// What every run of the program sets up once its application object exists,
// with a window or without: its name and version, the interface language of
// the command line (English without one), Qt's own texts in that language,
// and where PDF reader messages go.
void setUpProcess(const QStringList &arguments);
