#pragma once

#include <QStringList>

// What every run of the program sets up once its application object exists,
// with a window or without: its name and version, the interface language of
// the command line (else `storedCode`, the user's last choice, else English),
// Qt's own texts in that language, and where PDF reader messages go.
void setUpProcess(const QStringList &arguments, const QString &storedCode = QString());
