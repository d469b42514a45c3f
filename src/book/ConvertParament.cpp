/*
 * Supplies the text defaults of a new conversion and the copy that spares two fields of its
 * target.
 */
#include "book/ConvertParament.h"

#include "core/AppSettings.h"

ConvertParament::ConvertParament()
    : m_strOutputFolder(AppSettings::defaultOutputFolder())
    , m_strOutputName(QStringLiteral("index"))
    , m_strTitle(QStringLiteral("Demo"))
    , m_strDecription(QStringLiteral("Demo"))
    , m_strScripts(defaultScripts())
    , m_strMobileBGColor(QStringLiteral("0x000000"))
    , m_strFlipStyle(QStringLiteral("Flip"))
    , m_strDoublePageSlide(QStringLiteral("Yes"))
    , m_strAppVersion(QStringLiteral("1.0"))
    , m_strAppIdentifier(AppSettings::defaultIdentifierName())
    , m_strAppSize(QStringLiteral("MAX"))
    , m_strExeSize(QStringLiteral("MAX"))
{
}

QString ConvertParament::defaultScripts()
{
    return QStringLiteral("<script type=text/javascript> \n//put your javascript code below \n </script>");
}

void ConvertParament::copyFrom(ConvertParament &target) const
{
    // The whole-object assignment below overwrites every field, so the target's two own values are
    // set aside first and put back afterwards. A field added to the class is then copied without a
    // change here.
    const int loadType = target.m_loadType;
    const int compressToZip = target.m_compressToZip;
    target = *this;
    target.m_loadType = loadType;
    target.m_compressToZip = compressToZip;
}
