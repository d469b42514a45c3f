// Every kind of file the program opens from outside, fed XML no reader should
// take: each is refused with a reason and changes nothing, while a realistic
// file of the same kind, as deep as real ones get, still opens.
#include "book/FlashLanguage.h"
#include "book/FlashOutline.h"
#include "book/FlashOutlineEditing.h"
#include "book/FlashTemplateStyle.h"
#include "output/BookConfigPacker.h"
#include "output/BookConfigReader.h"
#include "output/GalleryPackage.h"
#include "output/GenerateAssistant.h"
#include "output/ScenePackage.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"
#include "support/HostileInputs.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ThemeMeta.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
// An outline `levels` deep, as projects and bookmark files store it.
QByteArray outlineXml(int levels)
{
    // Each level leaves its ci element open for the next one, so all closing tags follow as a
    // second run of the same length. With 12 levels, the root and the ols element, 26 elements lie
    // inside one another, far below the limit of 256 that the reader's message names.
    return "<ols>" + QByteArray("<o><c><![CDATA[Part]]></c><p>1</p><u/><l>1</l><ci>").repeated(levels)
           + QByteArray("</ci></o>").repeated(levels) + "</ols>";
}

// One row of the table the first test walks. The name goes into the trace of a failure, the root
// is what the hostile texts are built around, and open is called first with the realistic text and
// then with each hostile one.
struct FileKind
{
    const char *name;
    // The document element the kind's files carry.
    QByteArray root;
    // A realistic file of the kind, around its document element's content.
    QByteArray realistic;
    // Opens the XML as the program opens a file of this kind: nothing when it
    // opened, else the reason given.
    std::function<std::optional<QString>(const QByteArray &xml)> open;
};

class HostileFilesTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, ahead of the productOwer calls that packing a
    // configuration needs.
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("hostile-files"));
    // Counts up for loose files and for packages alike, so no file of one case reuses the name of
    // an earlier one.
    int made = 0;

    QString file(const QString &suffix, const QByteArray &data)
    {
        const QString path = folder + QStringLiteral("/file%1.%2").arg(++made).arg(suffix);
        // EXPECT is used because the fatal ASSERT macros only work in functions that return void,
        // and this one returns the path.
        EXPECT_TRUE(TestFiles::write(path, data));
        return path;
    }
    QString zip(const QString &name, const QList<ZipArchive::MemoryEntry> &entries)
    {
        const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("package")) + u'/' + name;
        EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
        return path;
    }

    // Some of the functions in this table capture the fixture, so the table must not outlive the
    // test that asked for it. Each call works on newly made readers or objects, which keeps a
    // refused text from influencing the next one.
    QList<FileKind> kinds()
    {
        return {
            {"project configuration (files/book.bin)", "zidezido", "<zidezido>" + outlineXml(12) + "</zidezido>",
             [](const QByteArray &xml) -> std::optional<QString> {
                 // The reader takes packed bytes and not XML, so the text is packed first. If
                 // packing fails, the function also ends at the error text, and a realistic file
                 // would then be reported as refused.
                 const std::optional<QByteArray> packed = BookConfigPacker::pack(xml, productOwer());
                 BookConfigReader reader;
                 if (packed && reader.documentFromPacked(*packed, QStringLiteral("files/book.bin")))
                     return std::nullopt;
                 return reader.errorString();
             }},
            {"bookmark file", "book", "<book>" + outlineXml(12) + "</book>",
             [this](const QByteArray &xml) -> std::optional<QString> {
                 FlashOutline outline;
                 QString reason;
                 if (FlashOutlineEditing::importFile(outline, file(QStringLiteral("xml"), xml), &reason))
                     return std::nullopt;
                 return reason;
             }},
            {"interface language", "language",
             "<language><info><name display=\"Breton\">Breton</name></info><items>"
             "<item key=\"btnFirstPage\"><value><![CDATA[Pajenn gentañ]]></value></item></items></language>",
             [this](const QByteArray &xml) -> std::optional<QString> {
                 const QString problem = FlashLanguage::valueFileProblem(file(QStringLiteral("xml"), xml));
                 // An empty problem text means the language file is good. It is turned into an
                 // empty optional to fit the contract of open.
                 return problem.isEmpty() ? std::nullopt : std::optional(problem);
             }},
            {"theme (.thm)", "Meta", themeMeta(QStringLiteral("Neat")),
             [this](const QByteArray &xml) -> std::optional<QString> {
                 FlashTemplateStyle style;
                 // The settings file beside Meta.xml is ordinary in every case, so a refusal can
                 // only be due to the XML.
                 const auto result = style.importStyleFromFile(
                     zip(QStringLiteral("Style%1.thm").arg(++made),
                         {{QStringLiteral("Meta.xml"), xml}, {QStringLiteral("tmplSetting.txt"), "\n\rmainColor=0x111111"}}));
                 // Installed is the one outcome that counts as opened. Any other is handed back
                 // with its reason.
                 if (result.outcome == FlashTemplateStyle::ImportOutcome::Installed)
                     return std::nullopt;
                 return result.reason;
             }},
            {"scene package", "Meta",
             "<Meta><Info><Title>T</Title><Desc/></Info><Scenes><Ground><Background>"
             "<Item position=\"Top Left\"><URL>a.png</URL></Item></Background></Ground></Scenes></Meta>",
             [this](const QByteArray &xml) -> std::optional<QString> {
                 ScenePackage::Refusal refusal;
                 // The target folder is made for this one import, so the check that it is empty
                 // after a refusal cannot be upset by a scene installed earlier.
                 const QString scenes = TestEnvironment::makeScratchFolder(QStringLiteral("scenes"));
                 if (ScenePackage::importArchive(
                         zip(QStringLiteral("Scene%1.scp").arg(++made),
                             {{QStringLiteral("Meta.xml"), xml}, {QStringLiteral("a.png"), "a"}}),
                         scenes, &refusal))
                     return std::nullopt;
                 EXPECT_TRUE(QDir(scenes).isEmpty()) << "a refused scene leaves nothing installed";
                 return refusal.message + QLatin1Char(' ') + refusal.reason;
             }},
            {"narration package (.zap)", "Config",
             "<Config><Info><Title>Pip</Title><Desc/></Info><Assistant><PlayInfo playMode=\"1\"/>"
             "<Resources><Pages totalCount=\"2\"><Page leftP=\"-1\" rightP=\"1\"><lrc/><mp3/><type>0</type>"
             "<importmp3/></Page></Pages></Resources></Assistant></Config>",
             [this](const QByteArray &xml) -> std::optional<QString> {
                 // The configuration lies two archives deep: Config.xml in config.zip, and that in
                 // the package. The inner archive is built in memory. The package holds no
                 // character, text or sound, and the realistic one must still open.
                 const QByteArray config = ZipArchive::entriesToData({{QStringLiteral("Config.xml"), xml}});
                 GenerateAssistant narration;
                 if (narration.importAssistantFromFile(
                         zip(QStringLiteral("n%1.zap").arg(++made), {{QStringLiteral("config.zip"), config}})))
                     return std::nullopt;
                 // The window shows its own failure text; nothing was taken over.
                 EXPECT_EQ(narration.totalPage(), GenerateAssistant().totalPage());
                 // The import returns just a bool, so a fixed text is given as the reason. What
                 // the object holds after a refusal is covered by the comparison with an untouched
                 // one above.
                 return QStringLiteral("Import assistant resource failed!");
             }},
            {"gallery template's Meta.xml", "Meta",
             "<Meta><templates><tmpl><tmplVersion>3.1</tmplVersion></tmpl></templates></Meta>",
             [](const QByteArray &xml) -> std::optional<QString> {
                 // This function has no error channel: an empty version is the only sign that the
                 // XML was not accepted.
                 if (!GalleryPackage::templateVersionOf(xml).isEmpty())
                     return std::nullopt;
                 return QStringLiteral("no template version");
             }},
        };
    }
};
} // namespace

TEST_F(HostileFilesTest, EveryKindRefusesHostileXmlAndStillOpensRealisticFiles)
{
    for (const FileKind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The realistic file comes first so that a reader that refuses everything cannot pass the
        // test.
        const std::optional<QString> realistic = kind.open(kind.realistic);
        EXPECT_FALSE(realistic.has_value()) << "a realistic file is refused: " << realistic.value_or(QString()).toStdString();
        for (const HostileInputs::Case &c : HostileInputs::hostileXml(kind.root)) {
            SCOPED_TRACE(c.what);
            const std::optional<QString> refusal = kind.open(c.data);
            // This check is fatal because the next line dereferences the optional, which must not
            // happen when a hostile text was opened.
            ASSERT_TRUE(refusal.has_value());
            EXPECT_FALSE(refusal->isEmpty());
        }
    }
}

TEST_F(HostileFilesTest, RefusalsSayWhatTheBoundsFound)
{
    // Nests 200000 elements where 256 are allowed, so the reader has to stop near the top instead
    // of following the nesting down. The wrapping elements are closed by hand at the end.
    const QByteArray deep = HostileInputs::nestedXml(200000, "o", "<zidezido><ols>", "") + "</ols></zidezido>";
    BookConfigReader reader;
    EXPECT_FALSE(reader.documentFromPacked(*BookConfigPacker::pack(deep, productOwer()), QStringLiteral("files/book.bin")));
    // The message is built from the name passed to the reader and, in brackets, from the reason
    // found in the XML, so a change to either breaks this comparison.
    EXPECT_EQ(reader.errorString(), QStringLiteral("The book's configuration could not be read: files/book.bin is "
                                                   "damaged. (the XML nests deeper than 256 levels)"));

    FlashOutline outline;
    QString reason;
    // This well-known input declares entities that refer to one another and grow enormously when
    // expanded. It is refused for having a document type at all, before any entity is looked at.
    EXPECT_FALSE(FlashOutlineEditing::importFile(outline, file(QStringLiteral("xml"), HostileInputs::billionLaughs("ols")),
                                                 &reason));
    EXPECT_EQ(reason, QStringLiteral("the XML declares a document type of its own (entities are not read)"));
}
