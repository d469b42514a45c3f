#include "OtherRun.h"

#include "support/TestEnvironment.h"

OtherRun::OtherRun()
{
    m_program.start(QStringLiteral(SV_PROGRAM),
                    {QStringLiteral("serve"), TestEnvironment::makeScratchFolder(QStringLiteral("served"))});
    // It says so once it serves: by then it counts among the program's runs.
    QByteArray said;
    while (!said.contains("Serving") && m_program.waitForReadyRead(30000))
        said += m_program.readAllStandardOutput();
    m_serving = said.contains("Serving");
}

OtherRun::~OtherRun()
{
    m_program.terminate();
    if (!m_program.waitForFinished(30000)) {
        m_program.kill();
        m_program.waitForFinished(30000);
    }
}
