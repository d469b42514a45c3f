#pragma once

#include <QString>

// The sandbox every test program runs in: HOME, the XDG folders and TMPDIR all
// point into one temporary folder, so no test touches the real home.
class TestEnvironment
{
public:
    // Creates the sandbox and points the environment at it (and at this
    // build's resources unless SORVANE_RESOURCE_DIR is set); call before Qt starts.
    static void setUp();
    static void tearDown();

    static QString homePath();
    // The program this build made, beside its resources.
    static QString programPath();
    // A committed fixture file under tests/fixtures.
    static QString fixturePath(const QString &name);
    // A fresh, empty folder inside the sandbox.
    static QString makeScratchFolder(const QString &hint = QStringLiteral("scratch"));
};
