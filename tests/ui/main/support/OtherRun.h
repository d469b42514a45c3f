#pragma once

#include <QProcess>

// Another run of the program beside the test's: the built program serving a
// scratch folder, from its start until this object goes.
class OtherRun
{
public:
    OtherRun();
    ~OtherRun();
    OtherRun(const OtherRun &) = delete;
    OtherRun &operator=(const OtherRun &) = delete;

    // Whether it started, serves and still runs.
    bool isRunning() const { return m_serving && m_program.state() == QProcess::Running; }

private:
    QProcess m_program;
    bool m_serving = false;
};
