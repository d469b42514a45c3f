/*
 * Writes the inputs of the batch tests to disk: PDFs in scratch folders and a scene in the user's
 * resource folder. The PDF writers return the path, or an empty string when writing fails, so
 * callers test for that first.
 */
#include "BatchFixtures.h"

#include "support/PdfBytes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "core/AppUtility.h"
#include "pages/support/PdfFixtures.h"

#include <QDir>
#include <QSizeF>

QString BatchFixtures::writePdf(int pages, const QString &name)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("pdf")) + QLatin1Char('/') + name;
    return PdfFixtures::writePdf(path, QList<QSizeF>(pages, QSizeF(300, 400))) ? path : QString();
}

QString BatchFixtures::writePdfWithInfo(const QList<std::pair<QString, QString>> &info)
{
    QByteArray infoDict = "<<";
    for (const auto &[key, value] : info) {
        QByteArray text = value.toLatin1();
        // The backslash goes first; done last, it would double the ones added before the
        // parentheses.
        text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        infoDict += " /" + key.toLatin1() + " (" + text + ")";
    }
    infoDict += " >>";
    // Position sets the object number, counted from 1: infoDict has to stay fourth to match the
    // /Info reference below.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        infoDict,
    };
    const QByteArray pdf = PdfBytes::document(objects, "/Info 4 0 R ");
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("info")) + QStringLiteral("/info.pdf");
    return TestFiles::write(path, pdf) ? path : QString();
}

bool BatchFixtures::installUserScene(const QString &name)
{
    const QString folder = QDir(AppUtility::userAppResourcePath(QStringLiteral("scenes"))).filePath(name);
    const QByteArray meta = "<Meta><Info><Title>" + name.toUtf8()
                            + "</Title></Info><Scenes><Ground><Background><Item position=\"Top Left\"><URL>"
                              "corner.png</URL></Item></Background></Ground></Scenes></Meta>";
    // The picture's name has to match the URL in the XML; its content is just three letters, not a
    // decodable image.
    return TestFiles::write(folder + QStringLiteral("/Meta.xml"), meta)
           && TestFiles::write(folder + QStringLiteral("/Resources/corner.png"), QByteArray("png"));
}
