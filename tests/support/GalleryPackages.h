#pragma once

#include "platform/AppPaths.h"
#include "platform/ZipArchive.h"
#include "support/TestFiles.h"
#include "support/ThemeMeta.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

// Packages as an online gallery serves them: a template of ours (a copy of the
// shipped "Neat" under another name and version), a theme for a template, a
// scene nested two folders deep, and a background picture.
namespace GalleryPackages {

inline QByteArray templateMeta(const QString &version)
{
    return QStringLiteral("<Meta><templates><tmpl><tmplName>T</tmplName><tmplVersion>%1</tmplVersion></tmpl></templates></Meta>")
        .arg(version)
        .toUtf8();
}

// "flashTemplate.xml" of the shipped Neat carrying `version`.
inline QByteArray templateFile(const QString &version)
{
    QByteArray xml = TestFiles::read(AppPaths::resourcePath(QStringLiteral("AppFiles/Templates/Neat/flashTemplate.xml")));
    xml.replace("</info>", "<tmplVersion>" + version.toUtf8() + "</tmplVersion></info>");
    return xml;
}

inline QString templatePackage(const QString &path, const QString &name, const QString &version)
{
    const QList<ZipArchive::MemoryEntry> entries = {
        {QStringLiteral("Meta.xml"), templateMeta(version)},
        {name + QStringLiteral("/flashTemplate.xml"), templateFile(version)},
        {name + QStringLiteral("/index.html"), "<html><script src=\"js/book.js\"></script></html>"},
        {name + QStringLiteral("/js/book.js"), "var book = 1;"},
        {name + QStringLiteral("/icon.png"), "icon"},
    };
    EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
    return path;
}

inline QString themePackage(const QString &path, const QString &templateName)
{
    const QList<ZipArchive::MemoryEntry> entries = {
        {QStringLiteral("Meta.xml"), themeMeta(templateName)},
        {QStringLiteral("tmplSetting.txt"), "\n\rmainColor=0x336699"},
        {QStringLiteral("shot.jpg"), "shot"},
    };
    EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
    return path;
}

inline QByteArray sceneMeta()
{
    return "<Meta><Info><Title>T</Title><Desc/></Info><Scenes><Ground><Background>"
           "<Item position=\"Top Left\"><URL>a.png</URL></Item></Background></Ground></Scenes></Meta>";
}

// The scene lies at "a/b/" inside the package.
inline QString nestedScenePackage(const QString &path)
{
    const QList<ZipArchive::MemoryEntry> entries = {
        {QStringLiteral("a/readme.txt"), "nested"},
        {QStringLiteral("a/b/Meta.xml"), sceneMeta()},
        {QStringLiteral("a/b/Resources/a.png"), "a"},
    };
    EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
    return path;
}

inline QString backgroundPicture(const QString &path)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace GalleryPackages
