#pragma once

#include <QStringList>

// What every run of the program sets up once its application object exists,
// with or without windows: its name and version, where the PDF reader's
// messages go, and the interface language (the one on the command line,
// English without it).
void setUpProcess(const QStringList &arguments);
