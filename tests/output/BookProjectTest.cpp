/*
 * Checks that a finished book can be turned back into an editable project. Most tests write a book
 * from three small pictures with FlashBookOutput and open it with BookProject. They use
 * loadBookFromFolder or, to change the configuration first, read it with BookConfigReader and hand
 * the altered document to restoreFromBookXML. Protected books ask an AnsweringPrompt, which gives
 * prepared answers and records the questions and rejections. The tests also settle which files the
 * project shares with the book, which addresses it refuses and what it reports when something
 * cannot be restored.
 */
#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashOutlineItem.h"
#include "book/FlashTemplate.h"
#include "output/BookConfigReader.h"
#include "output/BookProject.h"
#include "output/BookProtectionRestore.h"
#include "output/FlashBookOutput.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PageFileName.h"
#include "pages/PDFSearch.h"
#include "platform/PropertyList.h"
#include "platform/security/SecurityBridge.h"
#include "support/AnsweringPrompt.h"
#include "support/ConvertedBook.h"
#include "support/PictureBook.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>
#include <gtest/gtest.h>

#include <filesystem>

#include <poppler-qt6.h>

namespace {
// An unreadable file gives a marker instead of no bytes, so it cannot pass for an empty file and
// stands out in a failure message.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Turns an element into indented text, so that elements belonging to different documents can be
// compared.
QString xmlText(const QDomNode &node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, 1);
    return text;
}

// Compares absolute paths as text. The added slash keeps /a/book2 from counting as below /a/book,
// and the folder itself does not count either. Symbolic links are not resolved.
bool isBelow(const QString &path, const QString &folder)
{
    return QFileInfo(path).absoluteFilePath().startsWith(QFileInfo(folder).absoluteFilePath() + QLatin1Char('/'));
}

// A one-page PDF with a page of its own size.
bool writePdf(const QString &path, int width)
{
    // The writer does not create folders, so the one for the file is made first.
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    // The width and the path drawn on the page make each document differ from the others, so a
    // byte comparison can tell which one was copied.
    writer.setPageSize(QPageSize(QSizeF(width, 200), QPageSize::Point));
    QPainter painter(&writer);
    painter.drawText(20, 20, path);
    return painter.end();
}

// Sets the book's "downloadConfig" item in its configuration document.
void setDownloadConfig(QDomDocument &document, const QString &config)
{
    // The item is added at the end of extConfig without looking for one of the same name, so call
    // this once for each freshly read document. The CDATA section keeps the inner markup as plain
    // text instead of elements.
    QDomElement item = document.createElement(QStringLiteral("item"));
    item.setAttribute(QStringLiteral("name"), QStringLiteral("downloadConfig"));
    item.appendChild(document.createCDATASection(config));
    document.documentElement().firstChildElement(QStringLiteral("extConfig")).appendChild(item);
}

// Tells whether two names lead to the same file on disk, as hard links do; equal contents are not
// enough. The error argument turns a missing file into false instead of an exception.
bool sameFile(const QString &first, const QString &second)
{
    std::error_code error;
    return std::filesystem::equivalent(first.toStdString(), second.toStdString(), error);
}

QStringList pathsOf(const FlashPageList &pages)
{
    QStringList paths;
    for (const FlashPageRef &page : pages)
        paths.append(page->pageFilePath());
    return paths;
}

// Books written in process from small pictures, with the parts a test needs.
class BookProjectTest : public ::testing::Test
{
protected:
    // Three pages are enough for one open page followed by two locked ones.
    void SetUp() override { ASSERT_TRUE(fillWithPictures(m_source, 3)); }

    // Writes the book into a scratch folder and returns that folder. Parts left at their defaults
    // are not in the book. The security object is only borrowed, and the writer using it ends with
    // this call, so a caller's local object will do.
    QString writeBook(const BookSecurity *security = nullptr, std::shared_ptr<const FlashOutline> outline = {},
                      std::shared_ptr<const BookMarkTabs> tabs = {}, const QList<PDFTextRef> &texts = {},
                      std::shared_ptr<const FlashPagesAnnotations> annotations = {})
    {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        FlashBookOutput writer(m_source, m_template, folder, QStringLiteral("index.html"));
        writer.setIsConverBasicHtml(false);
        // The phone files are needed by the tests that look into the book's mobile folders or
        // restore its phone pages.
        writer.setOuputTheMobileFiles(true);
        writer.setBookSecurity(security);
        writer.setPdfSearch(texts);
        writer.setFlashOutline(std::move(outline));
        writer.setBookmarkTabs(std::move(tabs));
        writer.setFlashPagesAnnotations(std::move(annotations));
        // EXPECT is used because the method returns a value; a failed book is reported here, with
        // its reason, before the caller tries to open the folder.
        EXPECT_TRUE(writer.generateBook()) << qPrintable(writer.failureText());
        return folder;
    }

    // A count above 0 leaves that many leading pages open, and 0 locks every page. With the 1 used
    // below, page 1 of the three stays open and pages 2 and 3 are locked.
    static BookSecurity singlePassword(const QString &password, int openFrontPages)
    {
        BookSecurity security;
        security.setSecurityType(BookSecurity::SinglePassword);
        security.setPassword(password);
        security.setPageProtectType(openFrontPages > 0 ? BookSecurity::ExceptFrontPages : BookSecurity::AllPages);
        security.setExceptPages(QString::number(openFrontPages));
        return security;
    }

    // Every page of the project shows the picture the book was made from.
    void expectPagesOf(const BookProject &project)
    {
        // An ASSERT in here leaves only this helper; the calling test carries on after it.
        const FlashPageSourceImg *pages = project.flashPageSource();
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->pages().size(), m_source.pages().size());
        for (int n = 0; n < m_source.pages().size(); ++n) {
            SCOPED_TRACE(n + 1);
            EXPECT_EQ(pages->pages()[n]->pageIndex(), n + 1);
            // Both of the project's lists are held against the source's normal pictures, byte for
            // byte, so a protected page passes only when it was deciphered correctly.
            EXPECT_EQ(bytesOf(pages->pages()[n]->pageFilePath()), bytesOf(m_source.normalPages()[n]->pageFilePath()));
            EXPECT_EQ(bytesOf(pages->normalPages()[n]->pageFilePath()), bytesOf(m_source.normalPages()[n]->pageFilePath()));
        }
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
};
} // namespace

TEST(BookProjectConvertedTest, ABookWrittenByTheConvertCommandReadsBackWithItsPagesTemplateAndText)
{
    if (ConvertedBook::manualPath().isEmpty())
        GTEST_SKIP() << "the sample manual is not installed";
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("converted"));
    QString log;
    // Only the first four pages are converted, which gives the counts of 4 below, for the texts as
    // well as the pages.
    const QString index = ConvertedBook::convert(
        out, {QStringLiteral("--range"), QStringLiteral("1-4"), QStringLiteral("--template"), QStringLiteral("Neat#Blue"),
              QStringLiteral("--languages"), QStringLiteral("English;German"), QStringLiteral("--title"),
              QStringLiteral("Sample Manual"), QStringLiteral("--keywords"), QStringLiteral("asn1, der")},
        &log);
    ASSERT_FALSE(index.isEmpty()) << qPrintable(log);
    const QString book = QFileInfo(index).path();

    BookProject project;
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    // Loading can succeed with parts left out, so success alone does not show that everything came
    // back.
    EXPECT_TRUE(project.missingParts().isEmpty()) << qPrintable(project.missingParts().join('\n'));
    EXPECT_EQ(project.projectInfoDict().value(QStringLiteral("title")).toString(), QStringLiteral("Sample Manual"));
    EXPECT_EQ(project.projectInfoDict().value(QStringLiteral("keywords")).toString(), QStringLiteral("asn1, der"));

    const FlashPageSourceImg *pages = project.flashPageSource();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->pages().size(), 4);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString name = QString::number(n) + QStringLiteral(".jpg");
        EXPECT_EQ(bytesOf(pages->pages()[n - 1]->pageFilePath()), bytesOf(book + QStringLiteral("/files/page/") + name));
        EXPECT_EQ(bytesOf(pages->thumbPages()[n - 1]->pageFilePath()), bytesOf(book + QStringLiteral("/files/thumb/") + name));
        EXPECT_EQ(bytesOf(pages->phonePages()[n - 1]->pageFilePath()), bytesOf(book + QStringLiteral("/files/mobile/") + name));
    }
    // The four lists are joined so that the location check below covers the large, normal, small
    // and phone images alike.
    const QStringList all = pathsOf(pages->pages()) + pathsOf(pages->normalPages()) + pathsOf(pages->thumbPages())
                            + pathsOf(pages->phonePages());
    // The pages are used in the project's working copy, not copied again.
    for (const QString &path : all) {
        EXPECT_FALSE(isBelow(path, book)) << qPrintable(path);
        EXPECT_TRUE(isBelow(path, project.baseFolder())) << qPrintable(path);
    }
    // The project keeps second names of the book's files, and its screen
    // copies beside the phone pages, where the book has them: nothing is
    // written again.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString name = QString::number(n) + QStringLiteral(".jpg");
        EXPECT_TRUE(sameFile(pages->pages()[n - 1]->pageFilePath(), book + QStringLiteral("/files/page/") + name));
        EXPECT_TRUE(sameFile(pages->thumbPages()[n - 1]->pageFilePath(), book + QStringLiteral("/files/thumb/") + name));
        const QString phone = pages->phonePages()[n - 1]->pageFilePath();
        EXPECT_TRUE(sameFile(phone, book + QStringLiteral("/files/mobile/") + name));
        const QString screen = book + QStringLiteral("/files/mobile/screen/") + name;
        // A small page is its own screen copy: the book then has one file under both names, and
        // the project needs no separate copy beside the phone page. Otherwise the copy beside it
        // must be the book's own screen file.
        if (sameFile(screen, book + QStringLiteral("/files/mobile/") + name)) {
            EXPECT_FALSE(QFileInfo::exists(PageFileName::screenCopyBeside(phone)));
        } else {
            EXPECT_TRUE(sameFile(PageFileName::screenCopyBeside(phone), screen));
        }
    }

    const FlashTemplate *flashTemplate = project.flashTemplate();
    ASSERT_NE(flashTemplate, nullptr);
    // The book was converted with Neat#Blue; only the part before the hash comes back as the
    // template's name.
    EXPECT_EQ(flashTemplate->tmplName(), QStringLiteral("Neat"));
    EXPECT_EQ(flashTemplate->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x1E3A5F"));
    EXPECT_EQ(flashTemplate->valueOfProperty(QStringLiteral("languageSetting")), QStringLiteral("English;German"));
    // A property that names a file comes back as a path into the project's files, not into the
    // book, and must lead to the same bytes.
    const QString background = flashTemplate->valueOfProperty(QStringLiteral("mainbgImgUrl"));
    EXPECT_FALSE(isBelow(background, book)) << qPrintable(background);
    EXPECT_EQ(bytesOf(background), bytesOf(book + QStringLiteral("/files/extfiles/mainbgImgUrl.jpg")));

    ASSERT_NE(project.pdfSearch(), nullptr);
    EXPECT_EQ(project.pdfSearch()->pdfContent().size(), 4);

    // The outline comes back as the book stored it.
    BookConfigReader reader;
    const std::optional<QDomDocument> stored = reader.read(book);
    ASSERT_TRUE(stored);
    const QDomElement storedOutline = stored->documentElement().firstChildElement(QStringLiteral("ols"));
    ASSERT_FALSE(storedOutline.isNull());
    ASSERT_NE(project.flashOutline(), nullptr);
    // An element has to be created by some document; this one only serves for that.
    QDomDocument owner;
    EXPECT_EQ(xmlText(project.flashOutline()->outlineXMLElement(owner)), xmlText(storedOutline));

    // The project no longer needs the book.
    ASSERT_TRUE(QDir(book).removeRecursively());
    EXPECT_TRUE(QImage(pages->pages().first()->pageFilePath()).width() > 0);
}

TEST_F(BookProjectTest, OutlineAndBookmarkTabsComeBackAsWritten)
{
    auto outline = std::make_shared<FlashOutline>();
    // The ampersand has to be escaped in XML, so the second caption shows whether it survives
    // being written and read.
    for (const auto &[caption, page] : {std::pair{"Start", 1}, std::pair{"Middle & more", 2}}) {
        auto item = std::make_shared<FlashOutlineItem>();
        item->setCaption(QString::fromUtf8(caption));
        item->setPageIndex(page);
        outline->items().append(item);
    }
    auto tabs = std::make_shared<BookMarkTabs>();
    // One half is exact in a float, so writing it as text and reading it back cannot change it by
    // rounding.
    tabs->setAlpha(0.5f);
    tabs->setTopOrSide(QStringLiteral("Side"));
    BookMarkTab tab;
    tab.setPageIndex(3);
    tab.setColor(QStringLiteral("0xFF8800"));
    tab.setCaption(QStringLiteral("Index"));
    tabs->TabItems().append(tab);

    BookProject project;
    ASSERT_TRUE(project.loadBookFromFolder(writeBook(nullptr, outline, tabs))) << qPrintable(project.errorString());
    expectPagesOf(project);
    QDomDocument owner;
    ASSERT_NE(project.flashOutline(), nullptr);
    EXPECT_EQ(xmlText(project.flashOutline()->outlineXMLElement(owner)), xmlText(outline->outlineXMLElement(owner)));
    ASSERT_NE(project.bookmarkTabs(), nullptr);
    EXPECT_EQ(xmlText(project.bookmarkTabs()->tabsXMLElement(owner)), xmlText(tabs->tabsXMLElement(owner)));
    // A book without protection gives no security object at all, not one with default settings.
    EXPECT_EQ(project.bookSecurity(), nullptr);
}

TEST_F(BookProjectTest, SinglePasswordBookOpensWithTheRightPasswordOnly)
{
    const BookSecurity written = singlePassword(QStringLiteral("open sesame"), 1);
    const QString book = writeBook(&written);

    // The same book is opened four times: with a wrong password, with a prompt that gives none,
    // without a prompt, and with the right password. Each attempt uses a new project, so nothing
    // carries over.
    AnsweringPrompt wrong;
    wrong.password = QStringLiteral("open barley");
    BookProject refused;
    refused.setPasswordPrompt(&wrong);
    EXPECT_FALSE(refused.loadBookFromFolder(book));
    EXPECT_EQ(refused.errorString(), QStringLiteral("The input password is invalid!"));
    // The prompt records message and title joined by a bar. The list holds one entry, so the
    // reader is told of the wrong password exactly once.
    EXPECT_EQ(wrong.rejections, QStringList{QStringLiteral("The input password is invalid!|Import Project failed...")});
    EXPECT_EQ(refused.flashPageSource(), nullptr);
    // A wrong password is an error with a reason, not a cancelled load; callers can tell the two
    // apart here.
    EXPECT_FALSE(refused.isCancelled());
    EXPECT_FALSE(refused.openedWith().has_value());

    // With no password set, the prompt stands for a reader who cancels.
    AnsweringPrompt cancelling;
    BookProject cancelled;
    cancelled.setPasswordPrompt(&cancelling);
    EXPECT_FALSE(cancelled.loadBookFromFolder(book));
    EXPECT_TRUE(cancelled.isCancelled());

    // With nobody to ask, the load must fail with a message instead of opening the book without
    // its locked pages.
    BookProject unasked;
    EXPECT_FALSE(unasked.loadBookFromFolder(book));
    EXPECT_FALSE(unasked.errorString().isEmpty());

    AnsweringPrompt right;
    right.password = QStringLiteral("open sesame");
    BookProject project;
    project.setPasswordPrompt(&right);
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    // One question is enough for the whole book, although two pages are locked.
    EXPECT_EQ(right.asked, QStringList{QStringLiteral("password:Book")});
    expectPagesOf(project);
    // The open page is the book's file under a second name; the deciphered
    // ones are new files.
    EXPECT_TRUE(sameFile(project.flashPageSource()->pages()[0]->pageFilePath(), book + QStringLiteral("/files/page/1.jpg")));
    for (int n = 2; n <= 3; ++n) {
        const QString deciphered = project.flashPageSource()->pages()[n - 1]->pageFilePath();
        EXPECT_FALSE(sameFile(deciphered, book + QStringLiteral("/files/page/%1.jpg").arg(n))) << n;
        // A link count of 1 means that no other name, in the book or elsewhere, shares the
        // deciphered data.
        EXPECT_EQ(std::filesystem::hard_link_count(deciphered.toStdString()), 1u) << n;
    }
    const std::shared_ptr<BookSecurity> security = project.bookSecurity();
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->securityType(), int(BookSecurity::SinglePassword));
    EXPECT_EQ(security->password(), QStringLiteral("open sesame"));
    EXPECT_EQ(security->exceptPages(), QStringLiteral("1"));
    EXPECT_EQ(security->openFrontPageCount(), 1);
    // The page key the book's pages were enciphered under.
    EXPECT_EQ(security->rc4String(), written.rc4String());
    // What opened it, for the book's preview.
    ASSERT_TRUE(project.openedWith().has_value());
    // A single password has no user name, so this stays empty.
    EXPECT_EQ(project.openedWith()->user, QString());
    EXPECT_EQ(project.openedWith()->password, QStringLiteral("open sesame"));
}

// A protected book's outline and annotations are sealed in its configuration
// under the page key: the configuration's own cipher is one every copy of the
// program knows. They come back into the project with the password.
TEST_F(BookProjectTest, ProtectedBooksOutlineAndAnnotationsComeBackWithThePassword)
{
    auto outline = std::make_shared<FlashOutline>();
    auto item = std::make_shared<FlashOutlineItem>();
    item->setCaption(QStringLiteral("Hidden chapter"));
    item->setPageIndex(3);
    outline->items().append(item);
    QDomDocument document;
    // The annotations belong to pages by position: two empty entries stand for pages 1 and 2, and
    // the link lies on page 3. The outline item leads there too, and that page is locked.
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<pagesAnnos><pageAnnos/><pageAnnos/><pageAnnos><anno annotype=\"com.link\"><action actionType=\"com.OpenURL\" "
        "url=\"https://hidden.example/\"/></anno></pageAnnos></pagesAnnos>")));
    auto annotations = std::make_shared<FlashPagesAnnotations>();
    annotations->setPagesAnnotationsNode(document.documentElement());
    const BookSecurity written = singlePassword(QStringLiteral("open sesame"), 1);
    const QString book = writeBook(&written, outline, {}, {}, annotations);

    BookConfigReader reader;
    // The reader gets no password here, so this text is what anyone with the book could see;
    // caption and address must not appear in it.
    const std::optional<QDomDocument> configuration = reader.read(book);
    ASSERT_TRUE(configuration);
    const QString text = configuration->toString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hidden chapter")));
    EXPECT_FALSE(text.contains(QStringLiteral("hidden.example")));

    AnsweringPrompt right;
    right.password = QStringLiteral("open sesame");
    BookProject project;
    project.setPasswordPrompt(&right);
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    // Loading reports success even with some parts left out, so the outline and annotations are
    // also checked through the list of missing parts.
    EXPECT_TRUE(project.missingParts().isEmpty()) << qPrintable(project.missingParts().join(u'\n'));
    ASSERT_NE(project.flashOutline(), nullptr);
    ASSERT_EQ(project.flashOutline()->items().size(), 1);
    EXPECT_EQ(project.flashOutline()->items().first()->caption(), QStringLiteral("Hidden chapter"));
    EXPECT_EQ(project.flashOutline()->items().first()->pageIndex(), 3);
    ASSERT_NE(project.flashPagesAnnotations(), nullptr);
    EXPECT_EQ(project.flashPagesAnnotations()->pagesAnnotationsJS(), annotations->pagesAnnotationsJS());
}

// A book written by an earlier version carries the password's MD5 and the
// page key wrapped by RC4 under the password itself; it still opens, with
// the right password only. A book of this version carries no digest of it.
TEST_F(BookProjectTest, SinglePasswordBookOfAnEarlierVersionStillOpens)
{
    const QString password = QStringLiteral("open sesame");
    const BookSecurity written = singlePassword(password, 1);
    const QString book = writeBook(&written);
    BookConfigReader reader;
    std::optional<QDomDocument> document = reader.read(book);
    ASSERT_TRUE(document);
    // The element shares its node with the document, so the changes made through root below are
    // changes to the document handed to the project.
    QDomElement root = document->documentElement();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    // Hex digits may be written in either case, so the search ignores case.
    EXPECT_FALSE(document->toString().contains(md5, Qt::CaseInsensitive));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("singlePasswordMD5")));
    // The current form of the password check is taken out, which leaves only the older attributes
    // to open the book by.
    for (const char *name : {"passwordSalt", "passwordRounds", "singlePasswordCheck"})
        root.removeAttribute(QLatin1String(name));
    root.setAttribute(QStringLiteral("singlePasswordMD5"), md5);
    // The older form holds the page key enciphered with the password's bytes and written as
    // upper-case hex.
    root.setAttribute(QStringLiteral("singlePasswordKey"),
                      QString::fromLatin1(securityCryptData(written.rc4String().toUtf8(), password.toUtf8()).value().toHex().toUpper()));

    // Both passwords are tried on the same altered document, the wrong one first. A result of true
    // for "open barley" fails as surely as a false for the right one.
    for (const QString &typed : {QStringLiteral("open barley"), password}) {
        SCOPED_TRACE(typed.toStdString());
        AnsweringPrompt prompt;
        prompt.password = typed;
        BookProject project;
        project.setPasswordPrompt(&prompt);
        // The changes exist only in memory, so the document is passed directly; loading from the
        // folder would read the unchanged configuration from disk.
        const bool opened = project.restoreFromBookXML(*document, book);
        EXPECT_EQ(opened, typed == password) << qPrintable(project.errorString());
        if (opened) {
            ASSERT_NE(project.bookSecurity(), nullptr);
            EXPECT_EQ(project.bookSecurity()->rc4String(), written.rc4String());
        }
    }
}

// The locked pages' texts travel sealed in the book and come back into the
// project with the password, like their images.
TEST_F(BookProjectTest, LockedPagesTextsComeBackWithThePassword)
{
    const QString work = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
    QList<PDFTextRef> texts;
    for (int n = 1; n <= 3; ++n) {
        const QString file = work + QStringLiteral("/%1.txt").arg(n);
        // Each text names its own page, so a search for "of page 2 only" can match no other page's
        // words.
        ASSERT_TRUE(TestFiles::write(file, QStringLiteral("words of page %1 only").arg(n).toUtf8()));
        auto text = std::make_shared<PDFText>();
        text->setPageIndex(n);
        text->setPageTextFile(file);
        texts << text;
    }
    const BookSecurity written = singlePassword(QStringLiteral("open sesame"), 1);
    const QString book = writeBook(&written, {}, {}, texts);
    // Page 1 is open, and its words must be found in both the desktop and the phone search data.
    // This also shows that the search finds plain text, so the empty results for pages 2 and 3
    // mean something.
    QStringList open = TestFiles::filesContaining(book, "of page 1 only");
    // The expected list is in alphabetical order, whatever order the files were found in.
    open.sort();
    EXPECT_EQ(open, QStringList({QStringLiteral("files/search/bookText.xml"), QStringLiteral("mobile/javascript/search_config.js")}));
    for (const QByteArray &locked : {QByteArray("of page 2 only"), QByteArray("of page 3 only")})
        EXPECT_EQ(TestFiles::filesContaining(book, locked), QStringList()) << locked.constData();

    AnsweringPrompt right;
    right.password = QStringLiteral("open sesame");
    BookProject project;
    project.setPasswordPrompt(&right);
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    ASSERT_NE(project.pdfSearch(), nullptr);
    const QList<PDFTextRef> restored = project.pdfSearch()->pdfContent();
    ASSERT_EQ(restored.size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(restored.at(n - 1)->text(), QStringLiteral("words of page %1 only").arg(n));
}

TEST_F(BookProjectTest, UserListBookOpensForAListedReader)
{
    BookSecurity written;
    written.setSecurityType(BookSecurity::UsersList);
    // Only the name and the password are given; the two remaining fields are left empty for the
    // writer.
    written.usersList() = {{QStringLiteral("alice"), QStringLiteral("wonder"), {}, {}},
                           {QStringLiteral("bob"), QStringLiteral("builder"), {}, {}}};
    const QString book = writeBook(&written);

    AnsweringPrompt stranger;
    // A listed name with another reader's password: both halves occur in the list, but not
    // together, so the login must be refused.
    stranger.login = BookPasswordPrompt::UserLogin{QStringLiteral("alice"), QStringLiteral("builder")};
    BookProject refused;
    refused.setPasswordPrompt(&stranger);
    EXPECT_FALSE(refused.loadBookFromFolder(book));
    EXPECT_EQ(stranger.rejections.size(), 1);

    AnsweringPrompt alice;
    alice.login = BookPasswordPrompt::UserLogin{QStringLiteral("alice"), QStringLiteral("wonder")};
    BookProject project;
    project.setPasswordPrompt(&alice);
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    EXPECT_EQ(alice.asked, QStringList{QStringLiteral("login:Input password")});
    expectPagesOf(project);
    const std::shared_ptr<BookSecurity> security = project.bookSecurity();
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->securityType(), int(BookSecurity::UsersList));
    // The password typed belongs to one reader, so it goes to that reader's entry and not to the
    // book's single password.
    EXPECT_TRUE(security->password().isEmpty());
    ASSERT_EQ(security->usersList().size(), 2);
    EXPECT_EQ(security->usersList()[0].password, QStringLiteral("wonder"));
    // The book does not reveal the other readers' passwords, so bob's entry returns without one.
    // It still carries the page key, as the loop below checks for both entries.
    EXPECT_FALSE(security->usersList()[1].hasKnownPassword());
    for (const BookSecurityUser &user : security->usersList())
        EXPECT_EQ(user.pageKey, security->rc4String());
    ASSERT_TRUE(project.openedWith().has_value());
    // The login that opened the book is kept whole, name and password, since either alone would
    // not open it again.
    EXPECT_EQ(project.openedWith()->user, QStringLiteral("alice"));
    EXPECT_EQ(project.openedWith()->password, QStringLiteral("wonder"));
}

TEST_F(BookProjectTest, UserListBookWithoutReadersIsRefusedNotOpenedAsGarbage)
{
    BookSecurity written;
    written.setSecurityType(BookSecurity::UsersList);
    written.usersList() = {{QStringLiteral("alice"), QStringLiteral("wonder"), {}, {}}};
    const QString book = writeBook(&written);
    // The list is there but names nobody, so no answer could be right.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/files/extfiles/users.txt"), QByteArray()));
    AnsweringPrompt prompt;
    BookProject project;
    project.setPasswordPrompt(&prompt);
    EXPECT_FALSE(project.loadBookFromFolder(book));
    // The reader must not be asked a question that has no valid answer.
    EXPECT_TRUE(prompt.asked.isEmpty());
    EXPECT_TRUE(project.errorString().startsWith(QStringLiteral("Protected pages could not be opened")))
        << qPrintable(project.errorString());

    // With the file gone altogether, the reason has to name it. The same project is used again, so
    // a refused load must not keep the next one from giving its own reason.
    QFile::remove(book + QStringLiteral("/files/extfiles/users.txt"));
    EXPECT_FALSE(project.loadBookFromFolder(book));
    EXPECT_TRUE(project.errorString().contains(QStringLiteral("users.txt"))) << qPrintable(project.errorString());
}

TEST_F(BookProjectTest, DamagedOrMissingConfigurationIsRefusedWithItsReason)
{
    const QString book = writeBook();
    const QString bookBin = book + QStringLiteral("/files/book.bin");
    const QString configXml = book + QStringLiteral("/files/config.xml");
    // The good bytes are kept, so the cases below can put them back whole or cut in half.
    const QByteArray packed = bytesOf(bookBin);
    BookProject project;

    // Both forms: the Base64 one is read, whatever the other holds.
    ASSERT_TRUE(TestFiles::write(configXml, "<tamberlo><CONFIG><![CDATA[" + packed.toBase64() + "]]></CONFIG></tamberlo>"));
    // The Base64 in config.xml holds the original bytes of book.bin. Spoiling book.bin afterwards
    // shows which of the two was read.
    ASSERT_TRUE(TestFiles::write(bookBin, "garbage"));
    EXPECT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());

    // The two cases with a bad config.xml have a good book.bin beside it: a damaged config.xml is
    // reported and not passed over in favour of the other file. Only when both are absent does the
    // message say that there is no configuration.
    const struct
    {
        const char *name;
        QByteArray configXml; // empty: no such file
        QByteArray bookBin;   // empty: no such file
        QString reason;
    } cases[] = {
        {"book.bin that does not decipher", {}, "garbage", "The book's configuration could not be read: files/book.bin is damaged."},
        {"book.bin cut short", {}, packed.left(packed.size() / 2), "The book's configuration could not be read: files/book.bin is damaged."},
        {"config.xml without config", "<tamberlo><other/></tamberlo>", packed, "The book's configuration could not be read: files/config.xml is damaged."},
        {"config.xml that is no XML", "\x01\x02", packed, "The book's configuration could not be read: files/config.xml is damaged."},
        {"neither", {}, {}, "The folder holds no book configuration (files/config.xml or files/book.bin)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed first, so nothing from the case before can stand in for one this
        // case leaves out.
        QFile::remove(configXml);
        QFile::remove(bookBin);
        if (!c.configXml.isEmpty()) {
            ASSERT_TRUE(TestFiles::write(configXml, c.configXml));
        }
        if (!c.bookBin.isEmpty()) {
            ASSERT_TRUE(TestFiles::write(bookBin, c.bookBin));
        }
        EXPECT_FALSE(project.loadBookFromFolder(book));
        EXPECT_EQ(project.errorString(), c.reason);
        // The same project opened the book successfully above, so this also checks that a refused
        // load drops the pages of an earlier one.
        EXPECT_EQ(project.flashPageSource(), nullptr);
    }
}

// The page editor's files come back with the annotations that name them;
// a file of the folder that no annotation names stays behind.
TEST_F(BookProjectTest, ThePageEditorFilesTheAnnotationsNameComeBackWithThem)
{
    const QString files = TestEnvironment::makeScratchFolder(QStringLiteral("editor-files"));
    ASSERT_TRUE(TestFiles::write(files + QStringLiteral("/named.png"), "named"));
    QDomDocument owner;
    // The annotation names the file by the place it will have in the book, while setNeedFiles
    // below gives the place where it lies now. Only the file name is common to both.
    ASSERT_TRUE(owner.setContent(QStringLiteral("<pagesAnnos><page index=\"1\"><anno><url>files/pageConfig/named.png"
                                                "</url></anno></page></pagesAnnos>")));
    auto annotations = std::make_shared<FlashPagesAnnotations>();
    annotations->setPagesAnnotationsNode(owner.documentElement());
    annotations->setNeedFiles({files + QStringLiteral("/named.png")});
    const QString book = writeBook(nullptr, {}, {}, {}, annotations);
    // Put in after the book was written, so the folder holds a file that the annotations do not
    // mention.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/files/pageConfig/unnamed.png"), "unnamed"));

    BookProject project;
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    ASSERT_NE(project.flashPagesAnnotations(), nullptr);
    const QStringList needed = project.flashPagesAnnotations()->needFiles();
    // Exactly one file: picking up the whole folder would give two.
    ASSERT_EQ(needed.size(), 1);
    EXPECT_EQ(QFileInfo(needed.first()).fileName(), QStringLiteral("named.png"));
    EXPECT_EQ(bytesOf(needed.first()), QByteArray("named"));
    EXPECT_EQ(project.flashPagesAnnotations()->pagesAnnotationsJS(), annotations->pagesAnnotationsJS());

    // Without any page editor files there is nothing to bring along.
    ASSERT_TRUE(QDir(book + QStringLiteral("/files/pageConfig")).removeRecursively());
    BookProject bare;
    ASSERT_TRUE(bare.loadBookFromFolder(book)) << qPrintable(bare.errorString());
    // The annotations themselves still come back, even though the file they name is gone; only the
    // list of files is empty.
    ASSERT_NE(bare.flashPagesAnnotations(), nullptr);
    EXPECT_TRUE(bare.flashPagesAnnotations()->needFiles().isEmpty());
}

TEST_F(BookProjectTest, MissingPageImagesAreListedAndTheRestOpens)
{
    const QString book = writeBook();
    ASSERT_TRUE(QFile::remove(book + QStringLiteral("/files/page/2.jpg")));
    BookProject project;
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    // The page without an image is left out, and the others close up: the second page of the
    // project is the third of the source, renumbered from 3 to 2.
    ASSERT_EQ(project.flashPageSource()->pages().size(), 2);
    EXPECT_EQ(bytesOf(project.flashPageSource()->pages()[1]->pageFilePath()), bytesOf(m_source.pages()[2]->pageFilePath()));
    EXPECT_EQ(project.flashPageSource()->pages()[1]->pageIndex(), 2);
    // The message uses the number the page had in the book, not the new numbering.
    EXPECT_EQ(project.missingParts(), QStringList{QStringLiteral("Page 2: no image of the page was found.")});

    // One missing image leaves a usable book; losing all of them makes the load fail.
    ASSERT_TRUE(QDir(book + QStringLiteral("/files/page")).removeRecursively());
    EXPECT_FALSE(project.loadBookFromFolder(book));
    EXPECT_EQ(project.errorString(), QStringLiteral("None of the book's page images could be found."));
}

TEST_F(BookProjectTest, AddressesThatLeaveTheBookAreNeverUsed)
{
    const QString book = writeBook();
    const QString outside = TestEnvironment::makeScratchFolder(QStringLiteral("outside")) + QStringLiteral("/secret.jpg");
    // The outside file is a proper picture, so if it is refused, that is because of where it lies
    // and not because of what it holds.
    ASSERT_TRUE(QFile::copy(m_source.pages()[0]->pageFilePath(), outside));
    // The link's own path lies inside the book; only following it shows that the file is
    // elsewhere.
    ASSERT_TRUE(QFile::link(outside, book + QStringLiteral("/files/page/linked.jpg")));
    BookConfigReader reader;
    std::optional<QDomDocument> document = reader.read(book);
    ASSERT_TRUE(document);
    const QString relativeOutside = QDir(book).relativeFilePath(outside);
    // Three ways out of the book, one for each of its pages: climbing out directly, going through
    // the link, and climbing out after a harmless start, where files/page/../../ cancels out to
    // the book's own folder.
    const QStringList addresses = {QStringLiteral("./") + relativeOutside, QStringLiteral("./files/page/linked.jpg"),
                                   QStringLiteral("./files/page/../../") + relativeOutside};
    QDomElement page = document->documentElement().firstChildElement(QStringLiteral("pages")).firstChildElement();
    for (const QString &address : addresses) {
        // All three addresses of a page are changed, so no good one is left to fall back on.
        for (const char *name : {"normalUrl", "largeUrl", "thumbUrl"}) {
            QDomElement url = page.firstChildElement(QLatin1String(name));
            url.removeChild(url.firstChild());
            url.appendChild(document->createTextNode(address));
        }
        page = page.nextSiblingElement();
    }
    // A file property of the book pointing anywhere else is dropped too.
    QDomElement item = document->createElement(QStringLiteral("item"));
    item.setAttribute(QStringLiteral("name"), QStringLiteral("mainbgImgUrl"));
    // An absolute path this time, given for a template property instead of a page.
    item.appendChild(document->createTextNode(outside));
    document->documentElement().firstChildElement(QStringLiteral("extConfig")).appendChild(item);

    BookProject project;
    project.setIsBookMerger(true);
    EXPECT_FALSE(project.restoreFromBookXML(*document, book));
    EXPECT_EQ(project.errorString(), QStringLiteral("None of the book's page images could be found."));
    // Each refused address is listed on its own: three pages with three addresses make 9.
    EXPECT_EQ(project.missingParts().filter(QStringLiteral("leads out of the book")).size(), 9)
        << qPrintable(project.missingParts().join('\n'));
    // The load fails for want of pages, but the template has been restored by then, with the
    // outside path emptied instead of passed on.
    ASSERT_NE(project.flashTemplate(), nullptr);
    EXPECT_TRUE(project.flashTemplate()->valueOfProperty(QStringLiteral("mainbgImgUrl")).isEmpty());
}

TEST_F(BookProjectTest, BackupOfThePreviewFindsItsPagesByFolderAndName)
{
    const QString book = writeBook();
    BookConfigReader reader;
    std::optional<QDomDocument> document = reader.read(book);
    ASSERT_TRUE(document);
    for (QDomElement page = document->documentElement().firstChildElement(QStringLiteral("pages")).firstChildElement();
         !page.isNull(); page = page.nextSiblingElement()) {
        QDomElement url = page.firstChildElement(QStringLiteral("normalUrl"));
        const QString address = url.text();
        url.removeChild(url.firstChild());
        // Dropping the leading dot joins the two parts: ./files/page/1.jpg becomes
        // /gone/preview/files/page/1.jpg. That folder does not exist, so only the end of the
        // address can still lead to the image in the book.
        url.appendChild(document->createTextNode(QStringLiteral("/gone/preview") + address.mid(1)));
    }
    BookProject project;
    project.setIsLoadProject(true);
    ASSERT_TRUE(project.restoreFromBookXML(*document, book)) << qPrintable(project.errorString());
    expectPagesOf(project);
}

TEST_F(BookProjectTest, MergingReadsTheBookInPlace)
{
    const QString book = writeBook();
    BookProject project;
    project.setIsBookMerger(true);
    ASSERT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    // No working copy is made for merging: the book is the base folder and the pages are its own
    // files, so the book has to stay in place while the project is in use.
    EXPECT_EQ(project.baseFolder(), book);
    const FlashPageSourceImg *pages = project.flashPageSource();
    for (const QString &path : pathsOf(pages->pages()) + pathsOf(pages->thumbPages()) + pathsOf(pages->phonePages()))
        EXPECT_TRUE(isBelow(path, book)) << qPrintable(path);
}

TEST(BookProjectPathTest, AbsolutePathStaysInsideTheBase)
{
    const QString base = QStringLiteral("/books/one");
    // The paths are worked out as text against a base that need not exist. A leading slash means
    // the book's folder, not the root of the disk, and a .. is allowed as long as the result stays
    // inside. The path ./files/../../one-more/x.jpg gives /books/one-more/x.jpg, which begins with
    // the text /books/one but lies outside it, so comparing the beginnings alone is not enough.
    // The base itself and an empty address give no path.
    const QList<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("./files/page/1.jpg"), QStringLiteral("/books/one/files/page/1.jpg")},
        {QStringLiteral("files/page/1.jpg"), QStringLiteral("/books/one/files/page/1.jpg")},
        {QStringLiteral("/files/page/1.jpg"), QStringLiteral("/books/one/files/page/1.jpg")},
        {QStringLiteral("./files/a/../page/1.jpg"), QStringLiteral("/books/one/files/page/1.jpg")},
        {QStringLiteral("../two/files/page/1.jpg"), std::nullopt},
        {QStringLiteral("./files/../../one-more/x.jpg"), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &[address, expected] : cases)
        EXPECT_EQ(BookProject::absolutePath(address, base), expected) << qPrintable(address);
}

TEST_F(BookProjectTest, DownloadDocumentsComeBackIntoAWorkFolderOfTheirOwn)
{
    const QString book = writeBook();
    const QString downloads = book + QStringLiteral("/files/downloads");
    // The documents are put straight into the finished book, with widths of 300, 310 and 320 to
    // keep them apart.
    ASSERT_TRUE(writePdf(downloads + QStringLiteral("/book.pdf"), 300));
    ASSERT_TRUE(writePdf(downloads + QStringLiteral("/pages/part1.pdf"), 310));
    ASSERT_TRUE(writePdf(downloads + QStringLiteral("/pages/part2.pdf"), 320));
    // The percent sign in the name has to be written as %25 in an address, so this file is found
    // only if the address is decoded.
    ASSERT_TRUE(TestFiles::write(downloads + QStringLiteral("/attachments/notes%.txt"), "notes"));
    BookConfigReader reader;
    std::optional<QDomDocument> document = reader.read(book);
    ASSERT_TRUE(document);
    // The second attachment climbs four folders from files/downloads; two of them already reach
    // the book's own folder, so it leads outside and must not appear in the result.
    setDownloadConfig(*document, QStringLiteral(
        "<downloads><pdf>./files/downloads/book.pdf</pdf><pdfpages prefix=\"part\">1;2</pdfpages>"
        "<attachments><a>./files/downloads/attachments/notes%25.txt</a><a>./files/downloads/../../../../x</a></attachments>"
        "</downloads>"));
    BookProject project;
    ASSERT_TRUE(project.restoreFromBookXML(*document, book)) << qPrintable(project.errorString());
    const QString workspace = project.downloadCfgWorkspace();
    ASSERT_FALSE(workspace.isEmpty());
    // The work folder must lie outside the book, so that editing the downloads leaves the book as
    // it is.
    EXPECT_FALSE(workspace.startsWith(book));
    const QVariantMap cfg = PropertyList::fromFile(workspace + QStringLiteral("/.cfg")).toMap();
    // The paths in .cfg are relative to the work folder, while the one in .info below is absolute.
    EXPECT_EQ(cfg.value(QStringLiteral("file")).toString(), QStringLiteral("./book.pdf"));
    EXPECT_EQ(cfg.value(QStringLiteral("url")).toString(), QString());
    EXPECT_EQ(cfg.value(QStringLiteral("prefix")).toString(), QStringLiteral("part"));
    // The parts lose their prefix on the way in: pages/part1.pdf becomes pages/1.pdf, and the
    // prefix is kept under its own key.
    EXPECT_EQ(cfg.value(QStringLiteral("pages")).toStringList(), QStringList({"./pages/1.pdf", "./pages/2.pdf"}));
    // One entry, with its name decoded; the address that leads out is gone.
    EXPECT_EQ(cfg.value(QStringLiteral("attachs")).toStringList(), QStringList{QStringLiteral("./attachments/notes%.txt")});
    EXPECT_EQ(cfg.value(QStringLiteral("hasPDF")).toInt(), 1);
    EXPECT_EQ(cfg.value(QStringLiteral("hasPages")).toInt(), 1);
    // A document from the book gives 0 here with an empty url; the one named by a web address
    // below gives 1.
    EXPECT_EQ(cfg.value(QStringLiteral("fileType")).toInt(), 0);
    EXPECT_EQ(bytesOf(workspace + QStringLiteral("/pages/2.pdf")), bytesOf(downloads + QStringLiteral("/pages/part2.pdf")));
    const QVariantMap info = PropertyList::fromFile(workspace + QStringLiteral("/.info")).toMap();
    EXPECT_EQ(info.value(QStringLiteral("pdf")).toString(), workspace + QStringLiteral("/book.pdf"));
    EXPECT_EQ(info.value(QStringLiteral("pwd")).toString(), QString());
    EXPECT_EQ(info.value(QStringLiteral("range")).toString(), QStringLiteral("ALL"));
    EXPECT_EQ(info.value(QStringLiteral("detect")).toInt(), 1);

    // A document named by its address: the editor gets the first pages of the parts.
    std::optional<QDomDocument> remote = reader.read(book);
    ASSERT_TRUE(remote);
    setDownloadConfig(*remote, QStringLiteral("<downloads><pdf>https://example.org/a%20book.pdf</pdf>"
                                              "<pdfpages prefix=\"part\">1;2</pdfpages></downloads>"));
    BookProject fromAddress;
    ASSERT_TRUE(fromAddress.restoreFromBookXML(*remote, book)) << qPrintable(fromAddress.errorString());
    const QVariantMap remoteCfg = PropertyList::fromFile(fromAddress.downloadCfgWorkspace() + QStringLiteral("/.cfg")).toMap();
    // The address is stored decoded, with %20 turned into a space.
    EXPECT_EQ(remoteCfg.value(QStringLiteral("url")).toString(), QStringLiteral("https://example.org/a book.pdf"));
    EXPECT_EQ(remoteCfg.value(QStringLiteral("fileType")).toInt(), 1);
    const QString editorPdf = PropertyList::fromFile(fromAddress.downloadCfgWorkspace() + QStringLiteral("/.info"))
                                  .toMap().value(QStringLiteral("pdf")).toString();
    EXPECT_TRUE(editorPdf.endsWith(QStringLiteral("/tmpPDF.pdf"))) << qPrintable(editorPdf);
    const std::unique_ptr<Poppler::Document> editorDocument = Poppler::Document::load(editorPdf);
    ASSERT_NE(editorDocument, nullptr);
    // Each part has one page, so the first pages of two parts make a document of two pages.
    EXPECT_EQ(editorDocument->numPages(), 2);

    // Without part documents the editor gets the book's phone pages.
    std::optional<QDomDocument> pagesOnly = reader.read(book);
    ASSERT_TRUE(pagesOnly);
    setDownloadConfig(*pagesOnly, QStringLiteral("<downloads><pdf>https://example.org/b.pdf</pdf></downloads>"));
    BookProject fromPages;
    ASSERT_TRUE(fromPages.restoreFromBookXML(*pagesOnly, book)) << qPrintable(fromPages.errorString());
    const std::unique_ptr<Poppler::Document> pagesPdf = Poppler::Document::load(
        PropertyList::fromFile(fromPages.downloadCfgWorkspace() + QStringLiteral("/.info")).toMap().value(QStringLiteral("pdf")).toString());
    ASSERT_NE(pagesPdf, nullptr);
    // The book has three phone pages, and each becomes a page of the editor's document.
    EXPECT_EQ(pagesPdf->numPages(), 3);

    // A prefix that is not a plain name moves nothing.
    std::optional<QDomDocument> hostile = reader.read(book);
    ASSERT_TRUE(hostile);
    // With this prefix a page's name would come out as pages/../part1.pdf, one folder up from
    // where the parts belong.
    setDownloadConfig(*hostile, QStringLiteral("<downloads><pdfpages prefix=\"../part\">1;2</pdfpages></downloads>"));
    BookProject withHostilePrefix;
    ASSERT_TRUE(withHostilePrefix.restoreFromBookXML(*hostile, book)) << qPrintable(withHostilePrefix.errorString());
    const QString other = withHostilePrefix.downloadCfgWorkspace();
    EXPECT_EQ(PropertyList::fromFile(other + QStringLiteral("/.cfg")).toMap().value(QStringLiteral("prefix")).toString(), QString());
    // The parts are still brought along, but under the names they had, and the prefix is dropped
    // from .cfg.
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/pages/part1.pdf")));
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/pages/1.pdf")));
}
