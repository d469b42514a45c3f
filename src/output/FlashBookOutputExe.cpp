/*
 * Publishes a book as a single Windows executable: the book is generated into a temporary folder,
 * an ExeConfig.xml with the window settings is added, and ExeBook joins that folder to a stub
 * program. generateBook and writeZipContent differ only in the target path and share writeExeTo.
 * The stub is prepared before the book is generated, so a missing stub or an unusable icon ends
 * the run early. The temporary folder also holds the stub with a changed icon, so it has to last
 * until the join is done.
 */
#include "output/FlashBookOutputExe.h"

#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "output/ExeBook.h"
#include "output/PEStructure.h"
#include "output/PublishedFileName.h"
#include "platform/TempFolders.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

namespace {

// The largest picture of the file (an icon file holds several).
QImage largestImage(const QString &path)
{
    QImageReader reader(path);
    QImage best;
    // The count can be zero or negative when the format cannot tell it, so at least one read is
    // tried.
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The reader already stands at the first image, so it only moves on from the second pass.
        if (i > 0 && !reader.jumpToNextImage())
            break;
        const QImage image = reader.read();
        // Compared by area: of 16x16, 48x48 and 32x32 the 48x48 image wins with 2304 pixels. The
        // first of equal sizes stays, and a file without a readable image gives a null result.
        if (!image.isNull() && image.width() * image.height() > best.width() * best.height())
            best = image;
    }
    return best;
}

void appendText(QDomDocument &document, QDomElement &parent, const QString &key, const QString &text)
{
    // Empty text adds no child node, so the element is still written, but empty.
    QDomElement element = document.createElement(key);
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

} // namespace

// The installed stub is the default; setStubFile can replace it until the book is written.
FlashBookOutputExe::FlashBookOutputExe(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                                       const QString &saveToFolder, const QString &saveToFileName)
    : FlashBookOutput(pageSource, flashTemplate, saveToFolder, PublishedFileName::executable(saveToFileName))
    , m_stubFile(installedStub())
{
    setChosenName(saveToFileName);
}

QString FlashBookOutputExe::installedStub()
{
    return AppUtility::WIN_EXE_ZIP_FOLDER() + QStringLiteral("book.data");
}

QString FlashBookOutputExe::outputFileName() const
{
    return QDir(saveToFolder()).filePath(saveToFileName());
}

QByteArray FlashBookOutputExe::exeConfig(const QString &title, const QString &windowSize)
{
    // These values hold for a window size that is neither a known word nor a complete custom size.
    // The two known words change only the mode, so 1024 and 768 are written with them too.
    QString mode = QStringLiteral("1");
    QString width = QStringLiteral("1024");
    QString height = QStringLiteral("768");
    if (windowSize == QLatin1String("MAX")) {
        mode = QStringLiteral("2");
    } else if (windowSize == QLatin1String("FULLSCREEN")) {
        mode = QStringLiteral("3");
    } else {
        // "CUSTOM:800,600" splits at the colon and then at the comma into width 800 and height
        // 600. "CUSTOM:800" has no second number and keeps the defaults. The word before the colon
        // is not compared, and the parts are taken over as text.
        const QStringList parts = windowSize.split(QLatin1Char(':'));
        const QStringList size = parts.size() == 2 ? parts.at(1).split(QLatin1Char(',')) : QStringList();
        if (size.size() == 2) {
            width = size.at(0);
            height = size.at(1);
        }
    }
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("ExeConfig"));
    document.appendChild(root);
    root.appendChild(AppUtility::getCDATA(document, title, QStringLiteral("ExeCaption")));
    appendText(document, root, QStringLiteral("WindowOpenMode"), mode);
    appendText(document, root, QStringLiteral("WindowOpenWidth"), width);
    appendText(document, root, QStringLiteral("WindowOpenHeight"), height);
    // The offline settings of the program: no expiry date and no password.
    appendText(document, root, QStringLiteral("Day"), QStringLiteral("000000"));
    appendText(document, root, QStringLiteral("Month"), QStringLiteral("000000"));
    appendText(document, root, QStringLiteral("Year"), QStringLiteral("0000000000"));
    appendText(document, root, QStringLiteral("OutPutEXE_dateafter"), QStringLiteral("0000000000000000000000"));
    appendText(document, root, QStringLiteral("OutPutEXE_Password"), QString());
    appendText(document, root, QStringLiteral("OutPutEXE_DateExpired"), QStringLiteral("0"));
    appendText(document, root, QStringLiteral("OutPutEXE_NeedPassword"), QStringLiteral("0"));
    // The three leading bytes are the UTF-8 byte order mark, and an indent of -1 writes the XML
    // without added line breaks or spaces.
    return QByteArray("\xEF\xBB\xBF") + document.toByteArray(-1);
}

bool FlashBookOutputExe::prepareStub(const QString &workFolder, QString &stub)
{
    stub = m_stubFile;
    // Only the installed stub can be brought back by unpacking the program's data; a missing stub
    // set by the caller goes straight to the failure below.
    if (!QFileInfo(stub).isFile() && stub == installedStub())
        AppUtility::unzipResourceData();
    if (!QFileInfo(stub).isFile()) {
        setFailureText(QStringLiteral("the Windows book program \"%1\" is not installed").arg(stub));
        return false;
    }
    // Without an icon file the stub is used where it lies, with no copy made.
    if (m_appIconFile.isEmpty() || !QFileInfo(m_appIconFile).isFile())
        return true;
    QFile file(stub);
    if (!file.open(QIODevice::ReadOnly)) {
        setFailureText(QStringLiteral("cannot read \"%1\"").arg(stub));
        return false;
    }
    PEStructure pe;
    // The icon is changed in memory, so the stub on disk stays as it is for later books. An empty
    // result means the change failed.
    const QByteArray changed = pe.replaceIcons(file.readAll(), largestImage(m_appIconFile));
    if (changed.isEmpty()) {
        setFailureText(QStringLiteral("the icon \"%1\" could not be used: %2").arg(m_appIconFile, pe.failureText()));
        return false;
    }
    // The changed stub lies beside the project folder "book", not inside it, so it does not become
    // one of the book's files.
    stub = QDir(workFolder).filePath(QStringLiteral("book.data"));
    QFile out(stub);
    // A short write counts as a failure too, since a cut stub would spoil the executable.
    if (!out.open(QIODevice::WriteOnly) || out.write(changed) != changed.size()) {
        setFailureText(QStringLiteral("cannot write \"%1\"").arg(stub));
        return false;
    }
    return true;
}

bool FlashBookOutputExe::generateBook()
{
    return writeExeTo(outputFileName());
}

bool FlashBookOutputExe::writeZipContent(const QString &workFolder)
{
    return writeExeTo(QDir(workFolder).filePath(saveToFileName()));
}

bool FlashBookOutputExe::writeExeTo(const QString &target)
{
    const QString workFolder = TempFolders::makeUnique(QStringLiteral("output/exe"));
    // Runs on every way out, including an early return or an exception, and does nothing when no
    // folder was made.
    const auto removeWork = qScopeGuard([&] {
        if (!workFolder.isEmpty())
            TempFolders::removeMade(workFolder);
    });
    const QString project = QDir(workFolder).filePath(QStringLiteral("book"));
    QString stub;
    if (workFolder.isEmpty() || !QDir().mkpath(project)) {
        setFailureText(QStringLiteral("no work folder could be made for the executable"));
        return false;
    }
    if (!prepareStub(workFolder, stub))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        setFailureText(QStringLiteral("cannot make the folder \"%1\"").arg(QFileInfo(target).absolutePath()));
        return false;
    }
    // No cover shot, the interface script, and only the HTML5 viewer: the
    // program opens the book in a browser.
    setIsNeedBookCover(false);
    // These switches are set on the object itself and stay set after the run; they have to come
    // before generateBookIn.
    setNeedExtInterface(true);
    setIsHtml5Version(true);
    setOuputTheMobileFiles(true);
    if (!generateBookIn(project))
        return false;
    // Listed before ExeConfig.xml is added. A single character from 0x80 up, such as the "é" in
    // "café.jpg", sets the flag, which is only reported and does not stop the run.
    const QStringList files = ExeBook::listedFiles(project);
    m_isFileInfoError = !std::all_of(files.begin(), files.end(), [](const QString &path) {
        return std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x80; });
    });
    // Written into the project folder after the book, so that it is joined along with the book's
    // files.
    QFile config(QDir(project).filePath(QStringLiteral("ExeConfig.xml")));
    if (!config.open(QIODevice::WriteOnly) || config.write(exeConfig(m_appTitle, m_appWindowSize)) < 0) {
        setFailureText(QStringLiteral("cannot write \"%1\"").arg(config.fileName()));
        return false;
    }
    // Closing flushes the buffered text to disk before ExeBook reads the folder.
    config.close();
    ExeBook join(project, stub);
    if (!join.writeExeFile(target)) {
        logSave(QStringLiteral("Book writer: ") + join.failureText());
        setFailureText(join.failureText());
        return false;
    }
    return true;
}
