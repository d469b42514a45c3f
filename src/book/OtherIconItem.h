#pragma once

#include <QList>
#include <QString>

#include <optional>

class QDomDocument;
class QDomElement;

// An extra icon an author adds to the book's toolbar: an image with a caption
// and one action (go to a page, open a link in a target, call a script
// function). Icons are kept in an "iconsList" file; the book configuration
// carries them as annotations made from enciphered action templates.
class OtherIconItem
{
public:
    enum Type : qint32 {
        GoToPage = 0,
        OpenLink = 1,
        CallJS = 2,
    };

    // The icons of a list file; nothing when there is no file, it is not XML
    // or its root is not `iconsList`.
    static std::optional<QList<OtherIconItem>> iconItemsFromFile(const QString &path);
    // Writes the list to `path` when a file is there already, else to the file
    // "iconsList" of a new temporary folder. The path written, or empty when
    // the write failed.
    static QString saveIconItems(const QList<OtherIconItem> &items, const QString &path = QString());
    // The text such a list file holds (compact UTF-8).
    static QByteArray listDataOf(const QList<OtherIconItem> &items);
    // The icons of a published book's `otherAnnos` element, written as a list
    // file whose icon images lie in the book folder's "files/extfiles/". The
    // list file's path, or empty when there are no icons.
    static QString iconsListFileFromAnnos(const QDomElement &otherAnnos, const QString &baseFolder);
    // An `otherAnnos` element of `document` for the book configuration; null
    // for an empty list.
    static QDomElement otherAnnosElementOfItems(const QList<OtherIconItem> &items, QDomDocument &document);
    // The deciphered action template of a type ("${file}", "${caption}",
    // "${content}" and "${target}" stand for the icon's texts); null for other
    // types or when the template cannot be read.
    static QString actionTemplateOfType(qint32 type);
    // The list as the HTML5 viewer reads it: the icons whose picture file is
    // there, each `file` renamed to where the book writer copies it, inside
    // `fileFolder` (the book's folder of setting files, as the viewer's page
    // reaches it). Empty when the file lists no such icon.
    static QString viewerListOfFile(const QString &listPath, const QString &fileFolder);
    // Where the book writer puts an icon's picture: its MD5 name in `folder`.
    static QString bookPictureName(const QString &file);
    // Why `path` cannot be an icon's picture (it is missing, not a picture Qt
    // reads, or of a kind browsers do not show under another name), naming
    // the file; empty when it can.
    static QString pictureRefusal(const QString &path);

    // A new `item` element of `document` with the five fields as attributes.
    QDomElement itemElement(QDomDocument &document) const;
    // Takes the attributes of an `item` element; other elements are ignored.
    void loadFromItemElement(const QDomElement &element);
    // The icon's annotation element in `document`: the action template of its
    // type filled with its texts (escaped for XML). Null without a template.
    QDomElement parse(QDomDocument &document) const;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    QString file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }
    qint32 type() const { return m_type; }
    void setType(qint32 type) { m_type = type; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    QString target() const { return m_target; }
    void setTarget(const QString &target) { m_target = target; }

private:
    QString m_caption;
    QString m_file;
    qint32 m_type = GoToPage;
    QString m_content;
    QString m_target;
};
