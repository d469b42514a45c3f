#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The replaceable pictures of the viewer's toolbar and the user's
// replacements. The shipped table names each icon by its key with a label
// and a description; the default pictures lie beside it. Replacements live in
// a work folder ("Icons/<key>.png" and a ".cfg" property list of the state),
// which outlives one editing window; the result handed to the book is a zip
// of the replaced pictures only.
class ToolbarIconSet
{
public:
    struct Icon
    {
        QString key;
        QMap<QString, QString> fields; // "title", "desc", ...
        QString value;                 // "Icons/<file>" of the replacement, empty for the default
        QString title() const { return fields.value(QStringLiteral("title")); }
        QString desc() const { return fields.value(QStringLiteral("desc")); }
    };

    // The shipped folder that holds the table and the default pictures.
    static QString resourceFolder();
    // The icons of a table file, in order; none when it is missing or broken.
    static QList<Icon> iconTable(const QString &tableFile);
    // Lower-case key -> default picture, for every file below `folder`.
    static QHash<QString, QString> defaultPictures(const QString &folder);
    // The file types a replacement may have, as open-dialog patterns.
    static QStringList pictureFilters();

    // Works in `workSpace` (made when it does not exist; a new temporary folder
    // when empty) on the table and pictures of `resources`.
    explicit ToolbarIconSet(const QString &workSpace, const QString &resources = resourceFolder());

    QString workSpace() const { return m_workSpace; }
    // The row of the icon `key` (any case), -1 when the table has none.
    int rowOf(const QString &key) const;
    const QList<Icon> &icons() const { return m_icons; }
    // The replacement's absolute path, or empty.
    QString customPicture(int row) const;
    QString defaultPicture(int row) const;
    // The replacement when there is one, else the default picture, else empty.
    QString shownPicture(int row) const;

    // Takes the state kept in the work folder, then the pictures of `inputFile`
    // when that is a zip.
    void loadConfig(const QString &inputFile);
    // Keeps the state in the work folder's ".cfg".
    bool saveConfig() const;

    // Replaces the picture of `row` by `imagePath`, stored as "<key>.png". False
    // (with the reason, naming the file) when it cannot be read as a picture.
    bool setPicture(int row, const QString &imagePath, QString *refusal = nullptr);
    // Back to the default picture.
    void setDefault(int row);
    // Takes every file of the zip, at any depth, whose name is a key and which
    // is a picture. False when the zip cannot be read.
    bool loadZip(const QString &zipPath);
    // A new zip in the work folder of the replaced pictures only; empty when
    // nothing is replaced. Pictures of icons set back to default are removed.
    QString zipIcons();

    // --- Reading a result zip (the book writer)
    // The replaced pictures of `zipPath` whose names are keys of `table`, as
    // key -> PNG bytes; only pictures Qt can read.
    static QMap<QString, QByteArray> picturesOfZip(const QString &zipPath, const QList<Icon> &table);
    // Writes them into `folder` as "<key>.png"; the keys written, sorted.
    static QStringList writePicturesOfZip(const QString &zipPath, const QString &folder,
                                          const QString &resources = resourceFolder());
    // The keys `writePicturesOfZip` writes, sorted.
    static QStringList keysOfZip(const QString &zipPath, const QString &resources = resourceFolder());
    // The folder below the book's setting files that holds the pictures.
    static QString bookFolderName() { return QStringLiteral("toolbar-icons"); }

private:
    QString iconsFolder() const;
    void refreshDict();

    QString m_workSpace;
    QList<Icon> m_icons;
    QHash<QString, QString> m_orgPicDict;
    QHash<QString, QString> m_iconsDict;
};
