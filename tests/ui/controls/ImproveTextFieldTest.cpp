#include "ui/controls/ImproveTextField.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
struct Scheme
{
    const char *name;
    QColor window;
    QColor base;
    QColor text;
    QColor disabledText;
};

QPalette paletteOf(const Scheme &scheme)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, scheme.window);
        palette.setColor(group, QPalette::Base, scheme.base);
        const QColor text = group == QPalette::Disabled ? scheme.disabledText : scheme.text;
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
    }
    return palette;
}

// True when some pixel of the field's picture has exactly `color`: the core
// of large bold letters is drawn without blending. (Antialiased edges blend
// the text colour into the background, so a colour between the two may show
// up anyway: only the text colour of the other state is a sure absence.)
bool shows(QWidget *field, const QColor &color)
{
    const QImage picture = field->grab().toImage();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).rgb() == color.rgb())
                return true;
        }
    }
    return false;
}

using FieldMaker = std::function<QWidget *(QWidget *parent)>;

struct Kind
{
    const char *name;
    FieldMaker make;
};

const Kind kKinds[] = {
    {"line edit", [](QWidget *parent) { return new QLineEdit(QStringLiteral("HM"), parent); }},
    {"label", [](QWidget *parent) { return new QLabel(QStringLiteral("HM"), parent); }},
};

const Scheme kSchemes[] = {
    {"light", QColor(239, 239, 239), Qt::white, Qt::black, QColor(120, 120, 120)},
    {"dark", QColor(40, 40, 40), QColor(30, 30, 30), QColor(235, 235, 235), QColor(110, 110, 110)},
};

// A field in a window of the scheme, with large bold letters and a text
// colour of its own that the switch must override.
std::unique_ptr<QWidget> windowWithField(const Scheme &scheme, const Kind &kind, QWidget **field)
{
    auto window = std::make_unique<QWidget>();
    window->setPalette(paletteOf(scheme));
    window->resize(200, 80);
    *field = kind.make(window.get());
    QFont font = (*field)->font();
    font.setPixelSize(48);
    font.setBold(true);
    (*field)->setFont(font);
    (*field)->setGeometry(0, 0, 200, 80);
    QPalette own = (*field)->palette();
    own.setColor(QPalette::Text, Qt::red);
    own.setColor(QPalette::WindowText, Qt::red);
    (*field)->setPalette(own);
    return window;
}
} // namespace

TEST(ImproveTextField, DisabledFieldsShowTheDisabledTextColourAndEnabledOnesTheTextColour)
{
    for (const Scheme &scheme : kSchemes) {
        for (const Kind &kind : kKinds) {
            SCOPED_TRACE(std::string(scheme.name) + " " + kind.name);
            QWidget *field = nullptr;
            const auto window = windowWithField(scheme, kind, &field);
            ASSERT_TRUE(shows(field, Qt::red));

            ImproveTextField::setEnabled(field, false);
            EXPECT_FALSE(field->isEnabled());
            EXPECT_TRUE(shows(field, scheme.disabledText));
            EXPECT_FALSE(shows(field, scheme.text));
            EXPECT_FALSE(shows(field, Qt::red));

            ImproveTextField::setEnabled(field, true);
            EXPECT_TRUE(field->isEnabled());
            EXPECT_TRUE(shows(field, scheme.text));
            EXPECT_FALSE(shows(field, Qt::red));
        }
    }
}

TEST(ImproveTextField, UsesTheCallersColoursWhenGiven)
{
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        QWidget *field = nullptr;
        const auto window = windowWithField(kSchemes[0], kind, &field);
        const QColor live(0, 0, 200);
        const QColor greyed(0, 150, 0);

        ImproveTextField::setEnabled(field, false, live, greyed);
        EXPECT_TRUE(shows(field, greyed));
        EXPECT_FALSE(shows(field, live));
        ImproveTextField::setEnabled(field, true, live, greyed);
        EXPECT_TRUE(shows(field, live));
        EXPECT_FALSE(shows(field, greyed));
    }
}
