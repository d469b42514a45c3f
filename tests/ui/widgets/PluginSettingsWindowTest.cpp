// The widget settings window as its user sees it: the preview plays the
// widget and follows the page's edits and the placement before anything is
// saved; the four margins, transparency and layer reach "settings.dat" with
// OK; the scrolling text is written exactly as it was typed.
#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginBundle.h"
#include "output/PluginPlacement.h"
#include "output/PluginWorkspace.h"
#include "ui/widgets/PlacementEditor.h"
#include "ui/widgets/PlacementView.h"
#include "ui/widgets/WidgetPreview.h"

#include "support/GalleryView.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
using Edge = PluginPlacement::Edge;

class PluginSettingsWindowTest : public ::testing::Test
{
protected:
    // The settings window of the shipped widget `name` over a fresh working
    // folder, shown, its page loaded.
    void open(const QString &name, const QByteArray &data = QByteArray())
    {
        const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
        m_bundle = bundles.at(std::max(0, PluginBundle::pluginIndexIn(bundles, name))).bgPath();
        m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("widget")) + QLatin1Char('/') + name;
        ASSERT_TRUE(PluginWorkspace::prepare(m_bundle, m_folder));
        if (!data.isEmpty()) {
            ASSERT_TRUE(TestFiles::write(m_folder + QLatin1Char('/') + PluginWorkspace::dataFileName(name), data));
        }
        m_window = std::make_unique<PluginSettingsWindow>(m_bundle, m_folder);
        QSignalSpy loaded(m_window.get(), &PluginSettingsWindow::pageLoaded);
        m_window->show();
        ASSERT_TRUE(loaded.wait(30000));
        // The page's channel to the window comes up a moment after the page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page("!!window.host").toBool(); }, 30000));
    }

    // The script's value; on a busy machine the web engine may take its time.
    QVariant page(const QString &script) { return GalleryView::evaluate(m_window->pageView(), script, 30000); }
    QVariant preview(const QString &script) { return GalleryView::evaluate(m_window->preview(), script, 30000); }
    // The preview's widget rectangle: its style and classes.
    QString previewFrame()
    {
        return preview(QStringLiteral("(function(){var w=document.querySelector('.sv-widget');"
                                      "return w ? [w.style.left,w.style.top,w.style.width,w.style.height,w.style.opacity,w.className].join(' ') : '';})()"))
            .toString();
    }
    // Whether the preview comes to show what `shows` tells, looked at each
    // time it has shown the widget anew (and once at first).
    bool previewComesTo(const std::function<bool()> &shows)
    {
        QSignalSpy shown(m_window->preview(), &WidgetPreview::widgetShown);
        for (int looks = 0; looks < 60; ++looks) {
            if (shows())
                return true;
            if (shown.isEmpty() && !shown.wait(30000))
                return shows();
            shown.clear();
        }
        return false;
    }
    QString scrollText()
    {
        return preview(QStringLiteral("(document.querySelector('.sv-widget-scroll')||{}).textContent")).toString();
    }
    void typeInto(QDoubleSpinBox *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    QString m_bundle;
    QString m_folder;
    std::unique_ptr<PluginSettingsWindow> m_window;
};
} // namespace

TEST_F(PluginSettingsWindowTest, ThePreviewPlaysTheWidgetAndFollowsTheEditsAndThePlacement)
{
    open(QStringLiteral("Jorvale"));
    PlacementEditor &editor = *m_window->placementEditor();
    ASSERT_TRUE(m_window->preview()->isVisible());
    ASSERT_TRUE(editor.marginField(Edge::Left)->isVisible());
    // The shipped placement and text, as the book would play them.
    EXPECT_EQ(editor.marginField(Edge::Top)->value(), 85.0);
    ASSERT_TRUE(previewComesTo([&] { return scrollText().contains(QStringLiteral("Welcome to our book")); }));
    EXPECT_EQ(previewFrame(), QStringLiteral("5% 85% 90% 10% 1 sv-widget sv-widget-jorvale"));

    // A text typed into the page shows before it is saved.
    page(QStringLiteral("(function(){var t=document.getElementById('txtCaptionView');t.value='Read chapter two first';"
                        "t.dispatchEvent(new Event('input'));})()"));
    EXPECT_TRUE(previewComesTo([&] { return scrollText() == QStringLiteral("Read chapter two first"); })) << scrollText().toStdString();

    // The margins typed, the layer and the transparency chosen.
    typeInto(editor.marginField(Edge::Top), QStringLiteral("40"));
    typeInto(editor.marginField(Edge::Left), QStringLiteral("20"));
    EXPECT_EQ(editor.positionView()->placement().marginTop, 40.0) << "the rectangle on the page moves with the fields";
    QTest::mouseClick(qobject_cast<QRadioButton *>(editor.layerChoice()->button(1)), Qt::LeftButton);
    editor.transparencySlider()->setValue(5);
    EXPECT_EQ(editor.transparencyField()->value(), 0.5);
    EXPECT_TRUE(previewComesTo([&] {
        return previewFrame() == QStringLiteral("20% 40% 75% 55% 0.5 sv-widget sv-widget-jorvale sv-widget-background");
    })) << previewFrame().toStdString();
    // Nothing was written meanwhile.
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/settings.dat")));
}

TEST_F(PluginSettingsWindowTest, OkWritesThePlacementDefaultOnlyShowsTheDefaultsAndCancelPutsAllBack)
{
    open(QStringLiteral("Galdric"));
    PlacementEditor &editor = *m_window->placementEditor();
    ASSERT_TRUE(TestFiles::write(m_folder + QStringLiteral("/settings.dat"), "10.0\n10.0\n10.0\n10.0\n1.0\n0"));
    const QByteArray before = TestFiles::read(m_folder + QStringLiteral("/settings.dat"));

    // A margin cannot leave the widget smaller than its smallest size.
    typeInto(editor.marginField(Edge::Right), QStringLiteral("95"));
    QTest::keyClick(editor.marginField(Edge::Right), Qt::Key_Tab);
    EXPECT_EQ(editor.marginField(Edge::Right)->value(), 100.0 - editor.placement().marginLeft - PluginPlacement::kMinimumSize);

    // Default shows the bundle's placement; it is written with the next save only.
    const PluginPlacement defaults
        = *PluginPlacement::fromSettingsFile(m_bundle + QStringLiteral("/Contents/Resources/data/defaultsettings.dat"));
    QTest::mouseClick(m_window->defaultButton(), Qt::LeftButton);
    EXPECT_EQ(editor.placement(), defaults);
    const QList<double> shown{editor.marginField(Edge::Left)->value(), editor.marginField(Edge::Top)->value(),
                              editor.marginField(Edge::Right)->value(), editor.marginField(Edge::Bottom)->value()};
    EXPECT_EQ(shown, (QList<double>{defaults.marginLeft, defaults.marginTop, defaults.marginRight, defaults.marginBottom}));
    EXPECT_EQ(TestFiles::read(m_folder + QStringLiteral("/settings.dat")), before);

    typeInto(editor.marginField(Edge::Bottom), QStringLiteral("20"));
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->isVisible(); }, 30000));
    EXPECT_EQ(m_window->closeMode(), 1);
    PluginPlacement expected = defaults;
    expected.marginBottom = 20;
    EXPECT_EQ(PluginPlacement::fromSettingsFile(m_folder + QStringLiteral("/settings.dat")), expected);

    // Cancel after edits leaves the folder as the window found it.
    const QByteArray saved = TestFiles::read(m_folder + QStringLiteral("/settings.dat"));
    m_window = std::make_unique<PluginSettingsWindow>(m_bundle, m_folder);
    m_window->show();
    typeInto(m_window->placementEditor()->marginField(Edge::Left), QStringLiteral("33"));
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_EQ(m_window->closeMode(), 0);
    EXPECT_EQ(TestFiles::read(m_folder + QStringLiteral("/settings.dat")), saved);
}

TEST_F(PluginSettingsWindowTest, TheScrollingTextIsWrittenByteForByteAsTyped)
{
    open(QStringLiteral("Jorvale"));
    QWebEngineView *view = m_window->pageView();
    page(QStringLiteral("(function(){var t=document.getElementById('txtCaptionView');t.value='';"
                        "t.dispatchEvent(new Event('input'));t.focus();})()"));
    EXPECT_FALSE(page(QStringLiteral("(function(){var b=document.getElementById('btnModify');"
                                     "return !b.disabled && getComputedStyle(b).visibility==='visible';})()"))
                     .toBool())
        << "nothing to save while the text is empty";
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    view->setFocus();
    QWidget *keys = view->focusProxy() ? view->focusProxy() : view;
    // Typing goes where the user would type: into the text, once it has the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page(QStringLiteral("document.getElementById('txtCaptionView').focus()"));
        return keys->hasFocus() && page(QStringLiteral("document.activeElement.id")).toString() == QStringLiteral("txtCaptionView");
    }, 30000));
    // Leading blanks, blank lines, markup characters and a letter beyond ASCII.
    const QStringList lines{QStringLiteral("   Three blanks lead"), QString(), QString(), QStringLiteral("  <b> & ]]> stay"),
                            QStringLiteral("Gr\u00fc\u00dfe")};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(keys, Qt::Key_Return);
        for (const QChar c : lines.at(i)) {
            // A letter beyond ASCII comes as the keyboard layout gives it: a key with its text.
            if (c.unicode() < 0x80)
                QTest::keyClick(keys, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, keys, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    const QString typed = lines.join(QLatin1Char('\n'));
    const auto shownText = [&] { return page(QStringLiteral("document.getElementById('txtCaptionView').value")).toString(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownText() == typed; }, 30000)) << shownText().toStdString();
    // Modify, visible and enabled now, saves at once.
    ASSERT_TRUE(page(QStringLiteral("(function(){var b=document.getElementById('btnModify');"
                                    "return !b.disabled && getComputedStyle(b).visibility==='visible';})()"))
                    .toBool());
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnModify"), 30000));
    const QString file = m_folder + QStringLiteral("/scrollerContent.xml");
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestFiles::read(file).contains("Three blanks"); }, 30000));

    // One content element; its sections joined are the typed text, byte for byte.
    const QByteArray written = TestFiles::read(file);
    EXPECT_EQ(written.count("<content>"), 1);
    QByteArray text;
    for (qsizetype at = written.indexOf("<![CDATA["); at >= 0; at = written.indexOf("<![CDATA[", at)) {
        at += 9;
        const qsizetype end = written.indexOf("]]>", at);
        text += written.mid(at, end - at);
        at = end;
    }
    EXPECT_EQ(text, typed.toUtf8());
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/settings.dat"))) << "the placement is saved with it";
}

namespace {
// Clicks the page's element `id` as the mouse would.
QString clickScript(const char *id)
{
    return QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id));
}

// Types `text` into the page's field `id` (an input event follows).
QString typeScript(const char *id, const QString &text)
{
    return QStringLiteral("(function(){var f=document.getElementById('%1');f.value=%2;"
                          "f.dispatchEvent(new Event('input'));})()")
        .arg(QLatin1String(id), QStringLiteral("'") + text + QStringLiteral("'"));
}

// A choice made in a control (the colour panel's for a swatch, an entry of
// a list): the control takes `value` and says it changed.
QString changeScript(const char *id, const QString &value)
{
    return QStringLiteral("(function(){var f=document.getElementById('%1');f.value='%2';"
                          "f.dispatchEvent(new Event('change'));})()")
        .arg(QLatin1String(id), value);
}
} // namespace

// The video banner writes its data file on Add, Remove and a colour pick, and
// on Save; an identifier typed over waits for the next save.
TEST_F(PluginSettingsWindowTest, TheVideoBannerWritesItsFileOnAddRemoveColourAndSave)
{
    open(QStringLiteral("Galdric"),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gallery><settings><buttons_color>0xFFFFFF</buttons_color>"
         "<buttons_hover>0xFFCC00</buttons_hover><autoplay>false</autoplay></settings>"
         "<videos><video path=\"first\" type=\"yt\"/><video path=\"second\" type=\"other\"/></videos></gallery>\n");
    const QString file = m_folder + QStringLiteral("/youtubevideobanner.xml");
    const auto fileComesTo = [&](const char *expected) {
        const QString wanted = QString::fromUtf8(expected);
        const bool came = QTest::qWaitFor([&] { return QString::fromUtf8(TestFiles::read(file)).contains(wanted); }, 30000);
        return came ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << TestFiles::read(file).toStdString();
    };
    EXPECT_TRUE(page(QStringLiteral("!!document.getElementById('btnSave') && "
                                    "document.getElementById('btnSave').offsetWidth > 0")).toBool())
        << "the page shows its Save button";

    page(typeScript("txtVideoID", QStringLiteral("third")));
    page(clickScript("btnAdd"));
    EXPECT_TRUE(fileComesTo("<videos><video path=\"first\" type=\"yt\"/><video path=\"second\" type=\"yt\"/>"
                            "<video path=\"third\" type=\"yt\"/></videos>"));

    // Remove takes the chosen row (the new one) out of the file at once.
    page(QStringLiteral("document.querySelector('#list tbody tr[data-row=\"0\"]').click()"));
    page(clickScript("btnRemove"));
    EXPECT_TRUE(fileComesTo("<videos><video path=\"second\" type=\"yt\"/><video path=\"third\" type=\"yt\"/></videos>"));

    page(changeScript("btnButtonsColor", QStringLiteral("#12ab34")));
    EXPECT_TRUE(fileComesTo("<buttons_color>0x12AB34</buttons_color><buttons_hover>0xFFCC00</buttons_hover>"
                            "<autoplay>false</autoplay>"));

    // Typing over the chosen identifier changes the list, the file only with Save.
    page(typeScript("txtVideoID", QStringLiteral("renamed")));
    QTest::qWait(300);
    EXPECT_FALSE(TestFiles::read(file).contains("renamed"));
    page(clickScript("btnSave"));
    EXPECT_TRUE(fileComesTo("<videos><video path=\"renamed\" type=\"yt\"/><video path=\"third\" type=\"yt\"/></videos>"));
}

// The other pages whose captions are typed write their file on Add and
// Remove as well, and have Save.
TEST_F(PluginSettingsWindowTest, CaptionPagesWriteTheirFileOnAddAndRemove)
{
    const struct
    {
        const char *widget;
        const char *caption;
    } pages[] = {{"Farrowin", "Harbour news"}, {"Corvath", "Ferry leaves at nine"}, {"Dennory", "Market on Sunday"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.widget);
        ASSERT_NO_FATAL_FAILURE(open(QString::fromLatin1(p.widget)));
        const QString file = m_folder + QLatin1Char('/') + PluginWorkspace::dataFileName(QString::fromLatin1(p.widget));
        const QByteArray caption(p.caption);
        EXPECT_TRUE(page(QStringLiteral("!!document.getElementById('btnSave')")).toBool());
        page(QStringLiteral("(function(){var l=document.getElementById('txtURL');l.value='https://example.org/';"
                            "l.dispatchEvent(new Event('input'));})()"));
        page(typeScript("txtCaption", QString::fromLatin1(p.caption)));
        page(clickScript("btnAdd"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestFiles::read(file).contains(caption); }, 30000))
            << TestFiles::read(file).toStdString();
        // The new row is the chosen one: Remove takes it out of the file.
        page(clickScript("btnRemove"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !TestFiles::read(file).contains(caption); }, 30000))
            << TestFiles::read(file).toStdString();
        m_window.reset();
    }
}

// Accepted numbers, check boxes, lists and the intro slideshow's captions
// reach the data file at once; a width too small to accept and the news
// rotator's pause box leave it as it was until the next save.
TEST_F(PluginSettingsWindowTest, SettingsControlsWriteTheFileAsTheyChange)
{
    const auto chooseRow = [](const char *table, int row) {
        return QStringLiteral("document.querySelector('#%1 tbody tr[data-row=\"%2\"]').click()").arg(QLatin1String(table)).arg(row);
    };
    const QString noCaptionChosen = QStringLiteral("document.querySelector('#captions thead').click()");
    const struct
    {
        const char *widget;
        QString change;
        // The file comes to hold `written` and to lack `gone`; with neither,
        // it stays byte for byte as it was.
        const char *written;
        const char *gone;
    } changes[] = {
        {"Boskin", typeScript("txtSeconds", QStringLiteral("12")), "seconds=\"12\"", nullptr},
        {"Boskin", typeScript("txtImageAnimationSconds", QStringLiteral("7")), "imageAnimationSeconds=\"7\"", nullptr},
        {"Boskin", clickScript("btnHideCaption"), "hideCaption=\"true\"", nullptr},
        {"Boskin", clickScript("btnHideLink"), "hideLink=\"true\"", nullptr},
        {"Farrowin", typeScript("txtWidth", QStringLiteral("8")), nullptr, nullptr},
        {"Farrowin", typeScript("txtWidth", QStringLiteral("450")), "<width>450</width>", nullptr},
        {"Farrowin", typeScript("txtBlue", QStringLiteral("6")), "<blurValue>6</blurValue>", nullptr},
        {"Farrowin", typeScript("txtRotateDelay", QStringLiteral("2.5")), "<autoRotateDelay>2.5</autoRotateDelay>", nullptr},
        {"Farrowin", clickScript("btnPauseMode"), nullptr, nullptr},
        {"Farrowin", changeScript("comAnimationType", QStringLiteral("fade")),
         "<animationType>fade</animationType><rotationTime>0.2</rotationTime><rotationType>fade</rotationType>", nullptr},
        // The pause box's state goes with this save.
        {"Farrowin", changeScript("comRotateDirection", QStringLiteral("left")),
         "<pauseOnMouseOver>false</pauseOnMouseOver><blurValue>6</blurValue><autoRotateDelay>2.5</autoRotateDelay>"
         "<autoRotateDirection>left</autoRotateDirection>",
         nullptr},
        {"Esquell", typeScript("txtSpectrum", QStringLiteral("5")), "spectrum=\"5\"", nullptr},
        {"Corvath", typeScript("txtScrollSpeed", QStringLiteral("45")), "speed=\"45\"", nullptr},
        {"Arvelle", chooseRow("slides", 0) + QLatin1Char(';') + chooseRow("captions", 0) + QLatin1Char(';')
                        + typeScript("txtInTime", QStringLiteral("9")),
         "In_Time=\"9\"", nullptr},
        {"Arvelle", changeScript("comAlign", QStringLiteral("Centre")), "Align=\"C\"", nullptr},
        {"Arvelle", noCaptionChosen + QLatin1Char(';') + typeScript("txtCaption", QStringLiteral("Harbour lights")) + QLatin1Char(';')
                        + clickScript("btnContentAdd"),
         "Harbour lights</font>", nullptr},
        // The added caption is the chosen one.
        {"Arvelle", clickScript("btnContentRemove"), nullptr, "Harbour lights"},
    };
    QString opened;
    for (const auto &c : changes) {
        const QString widget = QString::fromLatin1(c.widget);
        SCOPED_TRACE(c.change.toStdString());
        if (widget != opened) {
            m_window.reset();
            ASSERT_NO_FATAL_FAILURE(open(widget));
            opened = widget;
        }
        const QString file = m_folder + QLatin1Char('/') + PluginWorkspace::dataFileName(widget);
        const QByteArray before = TestFiles::read(file);
        page(c.change);
        if (!c.written && !c.gone) {
            QTest::qWait(500);
            EXPECT_EQ(TestFiles::read(file), before);
            continue;
        }
        const auto done = [&] {
            const QByteArray now = TestFiles::read(file);
            return (!c.written || now.contains(c.written)) && (!c.gone || !now.contains(c.gone));
        };
        EXPECT_TRUE(QTest::qWaitFor(done, 30000)) << TestFiles::read(file).toStdString();
    }
}
