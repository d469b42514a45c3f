/*
 * Reads and writes the download settings kept as a property list in the work folder, and turns
 * them into the XML the viewer reads. xmlForWorkspace() loads the settings afresh from disk,
 * measures the files they refer to and escapes their addresses, so changes to a DownloadConfig
 * show up there only after save(). Sizes come from the files as they are at that moment, so the
 * work folder should be filled before the XML is made.
 */
#include "output/DownloadConfig.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <cctype>

namespace {
const QString kCfg = QStringLiteral("/.cfg");

// A "./" path inside the work folder, others as stored.
QString resolved(const QString &workspace, const QString &path)
{
    // With the work folder "/w", "./pages/3.pdf" becomes "/w/pages/3.pdf".
    if (!path.contains(QLatin1String("./")))
        return path;
    QString inside = path;
    inside.remove(QLatin1String("./"));
    return QDir(workspace).filePath(inside);
}

QString downloadsAddress(const QString &name)
{
    return DownloadConfig::percentEscaped(QStringLiteral("./files/downloads/") + name);
}
} // namespace

bool DownloadConfig::load(const QString &workspace, DownloadConfig &config)
{
    // Without the file, the caller's config is left untouched.
    if (!QFileInfo(workspace + kCfg).isFile())
        return false;
    const QVariantMap map = PropertyList::fromFile(workspace + kCfg).toMap();
    config.file = map.value(QStringLiteral("file")).toString();
    config.url = map.value(QStringLiteral("url")).toString();
    config.prefix = map.value(QStringLiteral("prefix")).toString();
    config.pages = map.value(QStringLiteral("pages")).toStringList();
    // The list is emptied first because the loop appends; a path stored twice is taken once, at
    // its first place.
    config.attachs.clear();
    for (const QString &path : map.value(QStringLiteral("attachs")).toStringList()) {
        if (!config.attachs.contains(path))
            config.attachs.append(path);
    }
    config.hasPDF = map.value(QStringLiteral("hasPDF")).toInt() != 0;
    config.hasPages = map.value(QStringLiteral("hasPages")).toInt() != 0;
    // Any stored number is forced into the two known modes: 5 becomes 1 and -1 becomes 0.
    config.fileType = std::clamp(map.value(QStringLiteral("fileType")).toInt(), 0, 1);
    config.range = map.value(QStringLiteral("range")).toString();
    return true;
}

bool DownloadConfig::save(const QString &workspace) const
{
    // The keys must match those in load(); the two flags are stored as 1 or 0 and read back with
    // toInt().
    const QVariantMap map{{QStringLiteral("file"), file},
                          {QStringLiteral("url"), url},
                          {QStringLiteral("prefix"), prefix},
                          {QStringLiteral("pages"), pages},
                          {QStringLiteral("attachs"), attachs},
                          {QStringLiteral("hasPDF"), hasPDF ? 1 : 0},
                          {QStringLiteral("hasPages"), hasPages ? 1 : 0},
                          {QStringLiteral("fileType"), fileType},
                          {QStringLiteral("range"), range}};
    // The folder is created first, and nothing is written when that fails.
    return QDir().mkpath(workspace) && PropertyList::writeXmlFile(map, workspace + kCfg);
}

namespace {
bool isHexDigit(char c)
{
    // The character functions accept only unsigned char values or EOF, and a plain char from a
    // UTF-8 sequence can be negative.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Letters, digits and ! $ & ' ( ) * + , - . / : ; = ? @ _ ~ stay; every other
// byte of the UTF-8 form becomes %XX. With `keepEscapes` a "%" that starts
// an escape ("%20") stays, so an address escaped already is not escaped twice.
QString escapedBytes(const QByteArray &utf8, bool keepEscapes)
{
    static const QByteArray kept = QByteArrayLiteral("!$&'()*+,-./:;=?@_~");
    QString out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char byte = utf8.at(i);
        const auto c = static_cast<unsigned char>(byte);
        // The bound makes sure two bytes follow the percent sign: "%20" is kept whole, while a
        // trailing "%2" becomes "%252".
        const bool isEscape = keepEscapes && byte == '%' && i + 2 < utf8.size() && isHexDigit(utf8.at(i + 1))
                              && isHexDigit(utf8.at(i + 2));
        // The 0x80 test keeps the bytes of multi-byte characters out of isalnum(), whose answer
        // for them depends on the locale. So "ä" becomes "%C3%A4" and a space "%20".
        if ((c < 0x80 && std::isalnum(c)) || kept.contains(byte) || isEscape)
            out += QLatin1Char(byte);
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}
} // namespace

QString DownloadConfig::percentEscaped(const QString &text)
{
    // A percent sign in a file name is an ordinary character, so "100%.pdf" becomes "100%25.pdf".
    return escapedBytes(text.toUtf8(), false);
}

QString DownloadConfig::addressEscaped(const QString &address)
{
    // The text is split at the first "#" because escapedBytes() would turn it into "%23". Later
    // ones are escaped: "a b#c#d" gives "a%20b#c%23d".
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return escapedBytes(address.toUtf8(), true);
    return escapedBytes(address.left(hash).toUtf8(), true) + QLatin1Char('#')
           + escapedBytes(address.mid(hash + 1).toUtf8(), true);
}

QString DownloadConfig::sizeText(const QString &path)
{
    const QFileInfo info(path);
    // A file of 1536 bytes gives 1.5 and so "1.500000"; a folder or a missing file counts as 0.
    const float kilobytes = info.isFile() ? float(info.size()) / 1024.0f : 0.0f;
    return QString::asprintf("%f", double(kilobytes));
}

QString DownloadConfig::xmlForWorkspace(const QString &workspace)
{
    DownloadConfig config;
    if (!load(workspace, config))
        return {};
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("downloadconfig"));
    document.appendChild(root);
    if (config.hasPDF) {
        QDomElement pdf = document.createElement(QStringLiteral("pdf"));
        // A web address has no size attribute, as there is no local file to measure.
        if (config.fileType != 0) {
            pdf.appendChild(document.createTextNode(addressEscaped(config.url)));
        } else {
            // Just the file name is used: the size is taken from the copy in the work folder, and
            // the address points into the book's downloads folder.
            const QString name = QFileInfo(config.file).fileName();
            pdf.setAttribute(QStringLiteral("size"), sizeText(QDir(workspace).filePath(name)));
            pdf.appendChild(document.createTextNode(downloadsAddress(name)));
        }
        root.appendChild(pdf);
    }
    if (config.hasPages && !config.pages.isEmpty()) {
        QDomElement pages = document.createElement(QStringLiteral("pdfpages"));
        pages.setAttribute(QStringLiteral("prefix"), config.prefix);
        // One size per page in list order, joined by semicolons, so the position tells the page:
        // "12.500000;8.000000" stands for pages 1 and 2.
        QStringList sizes;
        for (const QString &page : config.pages)
            sizes.append(sizeText(resolved(workspace, page)));
        pages.appendChild(document.createTextNode(sizes.join(QLatin1Char(';'))));
        root.appendChild(pages);
    }
    if (!config.attachs.isEmpty()) {
        QDomElement attachments = document.createElement(QStringLiteral("attachments"));
        for (const QString &path : config.attachs) {
            QDomElement file = document.createElement(QStringLiteral("file"));
            file.setAttribute(QStringLiteral("size"), sizeText(resolved(workspace, path)));
            file.appendChild(document.createTextNode(
                downloadsAddress(QStringLiteral("attachments/") + QFileInfo(path).fileName())));
            attachments.appendChild(file);
        }
        root.appendChild(attachments);
    }
    // An indent of -1 makes QDom write no line breaks or indentation between the elements.
    return document.toString(-1).trimmed();
}
