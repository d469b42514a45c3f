#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

// Archives as a hostile sender would make them, written with libzip's raw
// calls: any entry name, links and other file types through the Unix mode.
class CraftedZip
{
public:
    struct RawEntry
    {
        QByteArray name;
        QByteArray data;
        mode_t unixMode = 0; // 0: leave libzip's default attributes
    };

    static QString write(const QString &path, const QList<RawEntry> &entries)
    {
        int code = 0;
        zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        EXPECT_NE(zip, nullptr);
        for (const RawEntry &entry : entries) {
            zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), entry.data.size(), 0);
            const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0) << entry.name.constData();
            if (entry.unixMode != 0)
                zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(entry.unixMode) << 16);
        }
        EXPECT_EQ(zip_close(zip), 0);
        return path;
    }
};
