#pragma once

#include <QByteArray>
#include <QString>

// The "Meta.xml" of a theme package naming `templateName` (style "S").
inline QByteArray themeMeta(const QString &templateName)
{
    return QStringLiteral("<Meta><FStyleName>S</FStyleName><FFlashTemplateName>%1</FFlashTemplateName>"
                          "<FStyleDesc/><FTmplVersion>3.0.0</FTmplVersion><FAppVersion>1</FAppVersion></Meta>")
        .arg(templateName)
        .toUtf8();
}
