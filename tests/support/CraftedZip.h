#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

// One deflated entry, written by libzip into memory.
struct ZipArchiveBytes
{
    static QByteArray single(const char *name, const QByteArray &data)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        zip_source_keep(buffer);
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        EXPECT_GE(zip_file_add(zip, name, source, 0), 0);
        EXPECT_EQ(zip_close(zip), 0);
        zip_stat_t st;
        zip_stat_init(&st);
        QByteArray bytes;
        if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
            bytes.resize(qsizetype(st.size));
            zip_source_read(buffer, bytes.data(), st.size);
            zip_source_close(buffer);
        }
        zip_source_free(buffer);
        zip_error_fini(&error);
        return bytes;
    }
};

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

    // An archive of `count` entries that all point at the same compressed
    // stream of `inflated` zero bytes: tiny on disk, `count` times `inflated`
    // once unpacked. Each entry is sound on its own.
    static QByteArray overlapping(int count, qint64 inflated)
    {
        const QByteArray kernel = ZipArchiveBytes::single("k00000", QByteArray(qsizetype(inflated), '\0'));
        // One entry: local header and data, then its central record, then the end record.
        const quint32 centralOffset = qFromLittleEndian<quint32>(kernel.constData() + kernel.size() - 22 + 16);
        const QByteArray local = kernel.left(centralOffset);
        const QByteArray record = kernel.mid(centralOffset, kernel.size() - 22 - centralOffset);
        QByteArray central;
        for (int i = 0; i < count; ++i) {
            QByteArray copy = record;
            copy.replace(46, 6, QByteArray::number(i).rightJustified(6, 'k'));
            central += copy;
        }
        QByteArray end = kernel.right(22);
        qToLittleEndian<quint16>(quint16(count), end.data() + 8);
        qToLittleEndian<quint16>(quint16(count), end.data() + 10);
        qToLittleEndian<quint32>(quint32(central.size()), end.data() + 12);
        return local + central + end;
    }
};