/*
 * Generates template XML with chosen settings, runs PropertyFilesCopier on a scratch book and
 * compares the resulting files. PropertySpec, propertyXml and loadTemplate form the path from a
 * setting to a loaded FlashTemplate, and the fixture supplies source files and the copier call.
 * The cases cover plain file settings, mobile templates, toolbar icons, the download button, share
 * icons and the exported user list. Several compare the complete tree, so an unexpected extra file
 * fails the test as surely as a missing one.
 */
#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "book/OtherIconItem.h"
#include "core/AppUtility.h"
#include "output/PropertyFilesCopier.h"
#include "pages/StopFlag.h"
#include "platform/PropertyList.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QImage>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// One setting of a template, given as the texts of its XML element. A field left as {} becomes an
// empty attribute or element.
struct PropertySpec
{
    QString type;
    QString key;
    QString value;
    QString valueSource;
};

// Turns markup characters into entities. The share links below are XML themselves, and unescaped
// they would be read as child elements of <value> instead of its text.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The type, the value source and the children are inserted as they are, so the first two must be
// free of markup and the children must already be XML. All five places are filled by one arg call,
// so a "%1" inside a value is not replaced in turn.
QString propertyXml(const PropertySpec &spec, const QString &children = QString())
{
    return QStringLiteral("<property type=\"%1\"><key>%2</key><title/><desc/><value>%3</value>"
                          "<valueSource>%4</valueSource><defalutValue/>%5</property>")
        .arg(spec.type, escaped(spec.key), escaped(spec.value), spec.valueSource,
             children.isEmpty() ? QString() : QStringLiteral("<childProperties>%1</childProperties>").arg(children));
}

// A template whose top level holds `topLevel` and a group holding `children`.
void loadTemplate(FlashTemplate &flashTemplate, const QString &folder, const QList<PropertySpec> &topLevel,
                  const QList<PropertySpec> &children)
{
    // The children are joined first and then wrapped in one composite property, which makes the
    // copier descend a level to find them.
    QString group;
    for (const PropertySpec &spec : children)
        group += propertyXml(spec);
    QString properties = propertyXml({QStringLiteral("pt_composite"), QStringLiteral("group"), {}, {}}, group);
    for (const PropertySpec &spec : topLevel)
        properties += propertyXml(spec);
    const QString xml = QStringLiteral("<flashTemplate><info><name>T</name><htmlPath>index.html</htmlPath>"
                                       "<swfPath>book.swf</swfPath><defaultStyle>Black</defaultStyle>"
                                       "<macAppFilesFolder/><templateValidCode>t</templateValidCode></info>"
                                       "<properties>%1</properties></flashTemplate>")
                            .arg(properties);
    // The file name is fixed, so loading two templates from the same folder would overwrite the
    // first one's XML.
    const QString path = folder + QStringLiteral("/flashTemplate.xml");
    ASSERT_TRUE(TestFiles::write(path, xml.toUtf8()));
    QString error;
    ASSERT_TRUE(flashTemplate.loadTemplateXmlFile(path, &error)) << qPrintable(error);
}

class PropertyFilesCopierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sources = TestEnvironment::makeScratchFolder(QStringLiteral("sources"));
        book = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        // Ends with a slash, so tests append file names directly.
        ext = book + QStringLiteral("/files/extfiles/");
    }

    // Writes a file into the sources folder and returns its path for use as a setting. It checks
    // with EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString source(const QString &name, const QByteArray &data)
    {
        const QString path = sources + QLatin1Char('/') + name;
        EXPECT_TRUE(TestFiles::write(path, data));
        return path;
    }

    // Builds a new copier on each call from the current book and workspace, so a test can change
    // either member between two runs. The workspace stays empty unless a test sets it.
    void copy(const FlashTemplate &flashTemplate, const FlashTemplate *mobile = nullptr, const StopFlag *stop = nullptr)
    {
        PropertyFilesCopier copier(book, stop);
        copier.setDownloadCfgWorkspace(workspace);
        copier.copyPropertyFilesTo(flashTemplate, mobile);
    }

    QString sources;
    QString book;
    QString ext;
    QString workspace;
};

} // namespace

TEST_F(PropertyFilesCopierTest, FileSettingsAreCopiedAsKeyAndExtensionOnlyWhenSafe)
{
    const QString logo = source(QStringLiteral("logo.png"), "logo");
    const QString background = source(QStringLiteral("back.JPG"), "back");
    // The link points to a logo that exists, so if nothing is copied the reason is the link and
    // not a missing file.
    QFile::link(logo, sources + QStringLiteral("/linked.png"));
    FlashTemplate flashTemplate;
    // The target name joins the key with the extension of the source: back.JPG under the key
    // "background" becomes background.JPG, with its case kept. One valid file sits at the top
    // level and one in the group, so both levels must be visited. If "../escape" were followed it
    // would land in "files", inside the tree compared below.
    loadTemplate(flashTemplate, sources,
                 {{QStringLiteral("pt_file"), QStringLiteral("topLogo"), logo, {}}},
                 {
                     {QStringLiteral("pt_file"), QStringLiteral("background"), background, {}},
                     {QStringLiteral("pt_file"), QStringLiteral("../escape"), logo, {}},
                     {QStringLiteral("pt_file"), QStringLiteral("sub/name"), logo, {}},
                     {QStringLiteral("pt_file"), QStringLiteral("linked"), sources + QStringLiteral("/linked.png"), {}},
                     {QStringLiteral("pt_file"), QStringLiteral("folder"), sources, {}},
                     {QStringLiteral("pt_file"), QStringLiteral("missing"), sources + QStringLiteral("/none.png"), {}},
                 });
    copy(flashTemplate);

    EXPECT_EQ(TestFiles::read(ext + QStringLiteral("topLogo.png")), QByteArray("logo"));
    EXPECT_EQ(TestFiles::read(ext + QStringLiteral("background.JPG")), QByteArray("back"));
    // Nothing leaves the folder, and links, folders and missing files give nothing.
    EXPECT_EQ(TestFiles::tree(book + QStringLiteral("/files")),
              (QSet<QString>{QStringLiteral("extfiles/"), QStringLiteral("extfiles/topLogo.png"),
                             QStringLiteral("extfiles/background.JPG")}));
}

TEST_F(PropertyFilesCopierTest, AValueThatIsAlreadyItsTargetIsLeftAlone)
{
    // The setting already names the file it would be copied to. A copy that deletes its target
    // first would destroy its own source, so the bytes must come through unchanged.
    ASSERT_TRUE(TestFiles::write(ext + QStringLiteral("topLogo.png"), "published"));
    FlashTemplate flashTemplate;
    loadTemplate(flashTemplate, sources,
                 {{QStringLiteral("pt_file"), QStringLiteral("topLogo"), ext + QStringLiteral("topLogo.png"), {}}},
                 {{QStringLiteral("pt_file"), QStringLiteral("inner"), ext + QStringLiteral("inner.png"), {}}});
    // Loading the template does not need this file, but it must exist before copy runs.
    ASSERT_TRUE(TestFiles::write(ext + QStringLiteral("inner.png"), "inner"));
    copy(flashTemplate);
    EXPECT_EQ(TestFiles::read(ext + QStringLiteral("topLogo.png")), QByteArray("published"));
    EXPECT_EQ(TestFiles::read(ext + QStringLiteral("inner.png")), QByteArray("inner"));
}

TEST_F(PropertyFilesCopierTest, MobileTemplateFilesGoToTheirOwnFolderAndAStopEndsTheRun)
{
    const QString logo = source(QStringLiteral("logo.gif"), "gif");
    FlashTemplate flashTemplate;
    loadTemplate(flashTemplate, sources, {}, {{QStringLiteral("pt_file"), QStringLiteral("one"), logo, {}}});
    FlashTemplate mobile;
    // A folder of its own keeps this template's XML from overwriting the one written into sources.
    loadTemplate(mobile, TestEnvironment::makeScratchFolder(), {},
                 {{QStringLiteral("pt_file"), QStringLiteral("two"), logo, {}}});
    copy(flashTemplate, &mobile);
    EXPECT_EQ(TestFiles::read(ext + QStringLiteral("one.gif")), QByteArray("gif"));
    EXPECT_EQ(TestFiles::read(book + QStringLiteral("/files/mobile-ext/two.gif")), QByteArray("gif"));
    // The two templates must not mix: "one" belongs to the main template and may not show up in
    // the mobile folder.
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("/files/mobile-ext/one.gif")));

    const QString stoppedBook = book;
    // copy reads this member, so the stopped run writes to a new book and not over the files
    // checked above.
    book = TestEnvironment::makeScratchFolder(QStringLiteral("stopped"));
    StopFlag stop;
    // The flag is set before the run begins. The tree below shows that the extfiles folder is
    // still made, but no file is copied into it.
    stop.set(true);
    copy(flashTemplate, &mobile, &stop);
    EXPECT_EQ(TestFiles::tree(book), (QSet<QString>{QStringLiteral("files/"), QStringLiteral("files/extfiles/")}));
}

TEST_F(PropertyFilesCopierTest, ToolbarIconsAreNamedByTheMd5OfTheirPath)
{
    OtherIconItem icon;
    icon.setFile(source(QStringLiteral("icon.png"), "icon"));
    // This icon names a file that does not exist. It is listed next to the valid one and must be
    // passed over without stopping the copy.
    OtherIconItem missing;
    missing.setFile(sources + QStringLiteral("/gone.png"));
    const QString list = OtherIconItem::saveIconItems({icon, missing});
    ASSERT_FALSE(list.isEmpty());
    FlashTemplate flashTemplate;
    loadTemplate(flashTemplate, sources, {},
                 {{QStringLiteral("pt_form_icons"), QStringLiteral("icons"), list, QStringLiteral("Icons")}});
    copy(flashTemplate);
    // The name is the MD5 of the icon's path, not of its content, and it ends in ".jpg" although
    // the source is a PNG. The bytes are copied without conversion.
    EXPECT_EQ(TestFiles::read(ext + AppUtility::MD5StringOfString(icon.file()) + QStringLiteral(".jpg")),
              QByteArray("icon"));
    // A single entry proves that the missing icon left nothing behind.
    EXPECT_EQ(TestFiles::tree(ext).size(), 1);
}

TEST_F(PropertyFilesCopierTest, DownloadButtonCopiesDocumentPagesAndAttachments)
{
    workspace = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
    // The workspace holds more than the settings ask for: ".hidden" is not in the attachment list
    // and must not reach the book.
    ASSERT_TRUE(TestFiles::writeTree(workspace, {{QStringLiteral("book.pdf"), "pdf"},
                                                 {QStringLiteral("pages/1.pdf"), "1"},
                                                 {QStringLiteral("pages/2.pdf"), "2"},
                                                 {QStringLiteral("pages/3.pdf"), "3"},
                                                 {QStringLiteral("attachments/a.txt"), "a"},
                                                 {QStringLiteral("attachments/.hidden"), "h"}}));
    // The prefix goes before the page number, so pages/1.pdf is published as pages/p1.pdf. The
    // document path names another folder, while the prepared book.pdf lies in the workspace.
    QVariantMap settings{{QStringLiteral("file"), QStringLiteral("/elsewhere/book.pdf")},
                         {QStringLiteral("prefix"), QStringLiteral("p")},
                         {QStringLiteral("pages"), QVariantList{1, 2, 3}},
                         {QStringLiteral("attachs"), QVariantList{QStringLiteral("a.txt")}},
                         {QStringLiteral("hasPDF"), 1},
                         {QStringLiteral("hasPages"), 1}};
    // The settings are read from ".cfg" in the workspace, so this file has to be written before
    // each copy.
    ASSERT_TRUE(PropertyList::writeXmlFile(settings, workspace + QStringLiteral("/.cfg")));
    FlashTemplate flashTemplate;
    loadTemplate(flashTemplate, sources, {},
                 {{QStringLiteral("pt_form_other"), QStringLiteral("downloadConfig"), {}, QStringLiteral("downloads")}});
    copy(flashTemplate);
    EXPECT_EQ(TestFiles::tree(book + QStringLiteral("/files/downloads")),
              (QSet<QString>{QStringLiteral("book.pdf"), QStringLiteral("pages/"), QStringLiteral("pages/p1.pdf"),
                             QStringLiteral("pages/p2.pdf"), QStringLiteral("pages/p3.pdf"),
                             QStringLiteral("attachments/"), QStringLiteral("attachments/a.txt")}));

    // A prefix that would climb out of the pages folder writes no page.
    settings.insert(QStringLiteral("prefix"), QStringLiteral("../../x"));
    ASSERT_TRUE(PropertyList::writeXmlFile(settings, workspace + QStringLiteral("/.cfg")));
    copy(flashTemplate);
    // This run writes into the same book as the first, so an empty folder also means that p1.pdf
    // to p3.pdf from that run are gone.
    EXPECT_EQ(TestFiles::tree(book + QStringLiteral("/files/downloads/pages")), QSet<QString>{});
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("/files/x1.pdf")));
}

TEST_F(PropertyFilesCopierTest, ShareIconsAreCopiedOrTurnedIntoSmallPngs)
{
    // The content is not a real image, so it can only arrive intact if a .jpg is copied without
    // being decoded.
    const QString jpg = source(QStringLiteral("mine.jpg"), "jpeg bytes");
    // 64 by 48 is neither square nor the final size. The expected 32 by 32 shows that the
    // converted icon has a fixed size and does not follow the shape of the source.
    QImage big(64, 48, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString bmp = sources + QStringLiteral("/other.bmp");
    ASSERT_TRUE(big.save(bmp, "BMP"));
    // The three places take the icon paths in order: one to copy, one to convert and one that does
    // not exist. The last must give no file, which the tree comparison at the end confirms.
    const QString links = QStringLiteral("<r><i><t>A</t><u>http://a.example/</u><c>%1</c></i>"
                                         "<i><t>B</t><u>http://b.example/</u><c>%2</c></i>"
                                         "<i><t>C</t><u>http://c.example/</u><c>%3</c></i></r>")
                              .arg(jpg, bmp, sources + QStringLiteral("/absent.png"));
    FlashTemplate flashTemplate;
    loadTemplate(flashTemplate, sources, {},
                 {{QStringLiteral("pt_form_other"), QStringLiteral("shares"), links,
                   QStringLiteral("setsocialsharelinks")}});
    copy(flashTemplate);
    const QString shares = ext + QStringLiteral("shares/");
    EXPECT_EQ(TestFiles::read(shares + QStringLiteral("mine.jpg")), QByteArray("jpeg bytes"));
    const QImage converted(shares + QStringLiteral("other.png"));
    EXPECT_EQ(converted.size(), QSize(32, 32));
    EXPECT_EQ(TestFiles::tree(shares), (QSet<QString>{QStringLiteral("mine.jpg"), QStringLiteral("other.png")}));
}

TEST_F(PropertyFilesCopierTest, UserListProtectionExportsTheUsersOutsidePreview)
{
    FlashTemplate flashTemplate;
    // The template has no file settings, so a user list can only come from the security object.
    loadTemplate(flashTemplate, sources, {}, {});
    BookSecurity security;
    security.setSecurityType(BookSecurity::UsersList);
    security.setUsersList({{QStringLiteral("reader"), QStringLiteral("secret"), {}, {}}});
    // The preview run comes first because both runs share one book, and a list written by
    // publishing would hide the result checked here.
    PropertyFilesCopier preview(book, nullptr);
    preview.setBookSecurity(&security);
    preview.setPreviewMode(true);
    preview.copyPropertyFilesTo(flashTemplate, nullptr);
    EXPECT_FALSE(QFileInfo::exists(ext + QStringLiteral("users.txt")));

    PropertyFilesCopier publish(book, nullptr);
    publish.setBookSecurity(&security);
    publish.copyPropertyFilesTo(flashTemplate, nullptr);
    // The exported list must contain the user's name, but the password may not appear in it as
    // plain text.
    const QByteArray users = TestFiles::read(ext + QStringLiteral("users.txt"));
    EXPECT_TRUE(users.contains("reader"));
    EXPECT_FALSE(users.contains("secret"));
}
