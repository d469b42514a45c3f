#include "core/support/SourceTextKeys.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
// "key=english" for each key found, in the order found; "key=?" when the default is not known.
QStringList found(const QList<SourceTextKey> &keys)
{
    QStringList out;
    for (const SourceTextKey &key : keys)
        out.append(key.key + QLatin1Char('=') + (key.english.isNull() ? QStringLiteral("?") : key.english));
    out.sort();
    return out;
}
} // namespace

TEST(SourceTextKeysTest, FindsTheKeysOfEveryFormTheSourcesUse)
{
    struct Case
    {
        const char *source;
        QStringList keys;
    };
    const Case cases[] = {
        {R"(x->setText(loadAppString(QStringLiteral("AboutWindowC-Close"), QStringLiteral("Close")));)",
         {QStringLiteral("AboutWindowC-Close=Close")}},
        {R"(f(loadAppString(QLatin1String("Cancel"), QStringLiteral("Cancel")));)", {QStringLiteral("Cancel=Cancel")}},
        // Literals split over lines join up; escapes are read.
        {"loadAppText(\"batchD-\", \"Have Converted: %i\\n\"\n   \"Convert Failed:%i\\n\");",
         {QStringLiteral("batchD-Have Converted: %i\nConvert Failed:%i\n=Have Converted: %i\nConvert Failed:%i\n")}},
        {R"(QString batchText(const char *english)
{
    return loadAppText("batchD-", english);
}
void f() { b->setText(batchText("Start")); c->setText(batchText("Stop")); })",
         {QStringLiteral("batchD-Start=Start"), QStringLiteral("batchD-Stop=Stop")}},
        // A local name standing for the parameter.
        {R"(QString shareText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("ShareLins-") + word, word);
}
auto *b = new QPushButton(shareText("Default"));)",
         {QStringLiteral("ShareLins-Default=Default")}},
        // A wrapper of a wrapper, each of its texts under the inner prefix.
        {R"(QString panelText(const char *english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + QLatin1String(english), QLatin1String(english));
}
QPushButton *textButton(const char *title, const char *tip, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(panelText(title), parent);
    button->setToolTip(panelText(tip));
    return button;
}
m_add = textButton("Add", "Add bookmark tab", "btnAdd", this);)",
         {QStringLiteral("SorvaneAppD-Add bookmark tab=Add bookmark tab"), QStringLiteral("SorvaneAppD-Add=Add")}},
        // A wrapper given the whole key and the English text.
        {R"(QString mainWindowText(const char *key, const char *english)
{
    return loadAppString(QString::fromLatin1(key), QString::fromLatin1(english));
}
a->setText(mainWindowText("SorvaneAppD-&File", "&File"));)",
         {QStringLiteral("SorvaneAppD-&File=&File")}},
        // A lambda wrapper.
        {R"(const auto text = [](const QString &english) { return loadAppString(QStringLiteral("PGS-") + english, english); };
box->setTitle(text(QStringLiteral("Length:")));)",
         {QStringLiteral("PGS-Length:=Length:")}},
        // Keys in comments are not asked for; a key made at run time is not seen.
        {R"src(// loadAppString(QStringLiteral("Old-Key"), QStringLiteral("Old"))
/* loadAppText("Old-", "Text"); */
x = loadAppString(name, name);
y = R"(loadAppText("Raw-", "Text"))";)src",
         {}},
        // A call with a text that is not a literal is left to the window walk.
        {R"(QString localised(const QString &english) { return loadAppString(QStringLiteral("P-") + english, english); }
a->setText(localised(label->text()));)",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(found(SourceTextKeys::scanSource(QString::fromUtf8(c.source), QStringLiteral("x.cpp"))), c.keys);
    }
}

TEST(SourceTextKeysTest, ALayoutsTextsAreKeysUnderItsWindowsPrefix)
{
    const QString window = QStringLiteral(R"(QString localised(const QString &english)
{
    return loadAppString(QStringLiteral("PreferencesD-") + english, english);
})");
    EXPECT_EQ(SourceTextKeys::wrapperPrefixes(window), QStringList{QStringLiteral("PreferencesD-")});
    const QString layout = QStringLiteral(R"(<ui version="4.0"><widget class="QDialog" name="Prefs">
  <property name="windowTitle"><string notr="true">Preferences</string></property>
  <widget class="QCheckBox" name="box"><property name="text"><string notr="true">Start &amp; stop</string></property></widget>
  <widget class="QLineEdit" name="field">
    <property name="placeholderText"><string notr="true">Folder</string></property>
    <property name="inputMask"><string notr="true">000</string></property>
  </widget>
</widget></ui>)");
    EXPECT_EQ(found(SourceTextKeys::scanLayout(layout, QStringLiteral("PreferencesD-"), QStringLiteral("x.ui"))),
              QStringList({QStringLiteral("PreferencesD-Folder=Folder"), QStringLiteral("PreferencesD-Preferences=Preferences"),
                           QStringLiteral("PreferencesD-Start & stop=Start & stop")}));
}
