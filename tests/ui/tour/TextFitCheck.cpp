#include "TextFitCheck.h"

#include "ShownTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

namespace {
QString textOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return Qt::mightBeRichText(label->text()) ? QString() : label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        auto *tool = qobject_cast<const QToolButton *>(widget);
        return tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : button->text();
    }
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return QString();
}

void setTextOf(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
}

// The widest line of a label's text as it draws it (a mnemonic's "&" is not drawn).
int labelTextWidth(const QLabel *label)
{
    QString text = label->text();
    if (label->buddy())
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    return widest + 2 * std::max(label->margin(), 0) + std::max(label->indent(), 0);
}

// A button's text as it draws it: a mnemonic's "&" is not drawn.
int buttonTextWidth(const QAbstractButton *button)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return button->fontMetrics().horizontalAdvance(text) + icon;
}

// The room a button draws its text and icon in.
int buttonTextRoom(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton *>(button))
        return button->width() - 4; // drawn by the control itself, or a tool button
    return button->style()->subElementRect(contents, &option, button).width();
}

// How many pixels the control lacks to show its text whole; 0 when it fits.
int shortfall(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        auto *tool = qobject_cast<const QToolButton *>(widget);
        // Under its icon, a tool button's text has the button's width.
        const int needed = tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon
                               ? tool->fontMetrics().horizontalAdvance(tool->text().remove(QLatin1Char('&')))
                               : buttonTextWidth(button);
        return std::max(0, needed - buttonTextRoom(button));
    }
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        const QRect room = label->contentsRect();
        if (label->wordWrap())
            return std::max(0, label->heightForWidth(label->width()) - label->height());
        return std::max(0, labelTextWidth(label) - room.width());
    }
    return std::max(0, widget->minimumSizeHint().width() - widget->width()); // a group box's title
}

// Whether the key is one of the control's own window classes: keys start with
// the name of the class that asks for them ("FTPD-..." in FTPDelegate).
bool keyOfClassAround(const QString &key, const QWidget *widget)
{
    const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
    if (hyphen < 3)
        return false;
    const QString prefix = key.left(hyphen);
    for (const QWidget *around = widget; around; around = around->parentWidget()) {
        for (const QMetaObject *meta = around->metaObject(); meta; meta = meta->superClass()) {
            if (QLatin1String(meta->className()).startsWith(prefix))
                return true;
        }
    }
    return false;
}

QList<QWidget *> shownWindows()
{
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<QMenu *>(window))
            windows.append(window);
    }
    return windows;
}

// Lets every window take the room its new texts ask for. A window that
// took its size from its contents when it was shown takes it again, as it
// would opening in that language.
void layOutAgain(const QList<QPointer<QWidget>> &sizedByContents)
{
    for (int round = 0; round < 3; ++round) {
        for (QWidget *window : shownWindows()) {
            if (QLayout *layout = window->layout())
                layout->activate();
            if (sizedByContents.contains(window))
                window->adjustSize();
        }
        // A window's new size comes back from the X server.
        QGuiApplication::sync();
        QApplication::processEvents();
    }
}
} // namespace

TextFitCheck::TextFitCheck(const QHash<QString, QString> &shownTable, const QHash<QString, QHash<QString, QString>> &tables)
    : m_tables(tables)
{
    for (auto it = shownTable.begin(); it != shownTable.end(); ++it)
        m_keysByShownText.insert(it.value(), it.key());
}

QList<TextFitCheck::Control> TextFitCheck::controlsOfShownWindows() const
{
    QList<Control> controls;
    for (QWidget *window : shownWindows()) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // A dialog over this window is a window of its own, scanned once by itself.
            if (widget->window() != window)
                continue;
            const QString text = widget->isVisible() ? textOf(widget) : QString();
            const QStringList keys = text.trimmed().isEmpty() ? QStringList() : m_keysByShownText.values(text);
            if (!keys.isEmpty())
                controls.append({widget, keys});
        }
    }
    return controls;
}

QStringList TextFitCheck::faultsInWindowsAsTheyStand(const QString &code, const QList<Control> &controls) const
{
    QStringList faults;
    for (const Control &control : controls) {
        if (!control.widget)
            continue;
        if (const int lacking = shortfall(control.widget))
            faults.append(QStringLiteral("%1: %2: \"%3\" is cut off (%4 px short)")
                              .arg(code, ShownTexts::placeOf(control.widget), textOf(control.widget))
                              .arg(lacking));
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget *window : shownWindows()) {
        if (window->width() > screen.width() || window->height() > screen.height())
            faults.append(QStringLiteral("%1: \"%2\" is %3x%4, larger than the screen")
                              .arg(code, window->windowTitle())
                              .arg(window->width())
                              .arg(window->height()));
    }
    return faults;
}

QString TextFitCheck::textIn(const QHash<QString, QString> &table, const Control &control)
{
    // Several keys may show this text here and read differently in `table`:
    // the longest of those its own classes ask for, else the shortest of all,
    // so that a text of another window never fails this one.
    QString own;
    QString shortest;
    for (const QString &key : control.keys) {
        const QString text = table.value(key);
        if (text.isEmpty())
            continue;
        if (keyOfClassAround(key, control.widget) && text.size() > own.size())
            own = text;
        if (shortest.isEmpty() || text.size() < shortest.size())
            shortest = text;
    }
    return own.isEmpty() ? shortest : own;
}

QStringList TextFitCheck::faultsOfShownWindows() const
{
    const QList<Control> controls = controlsOfShownWindows();
    QList<QPointer<QWidget>> sizedByContents;
    for (QWidget *window : shownWindows()) {
        // Only sizes are measured: nothing needs painting in each language.
        window->setUpdatesEnabled(false);
        // Shown without a size of its own, or placed at the size its contents ask for.
        const QSize contentsSize = window->sizeHint().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
        if (!window->testAttribute(Qt::WA_Resized) || window->size() == contentsSize)
            sizedByContents.append(window);
    }
    QStringList faults = faultsInWindowsAsTheyStand(QStringLiteral("as shown"), controls);
    QStringList codes = m_tables.keys();
    codes.sort();
    for (const QString &code : codes) {
        const QHash<QString, QString> &table = m_tables[code];
        QList<Control> translated;
        for (const Control &control : controls) {
            const QString text = control.widget ? textIn(table, control) : QString();
            if (!text.isEmpty()) {
                setTextOf(control.widget, text);
                translated.append(control);
            }
        }
        if (translated.isEmpty())
            continue;
        layOutAgain(sizedByContents);
        faults += faultsInWindowsAsTheyStand(code, translated);
    }
    for (QWidget *window : shownWindows())
        window->setUpdatesEnabled(true);
    return faults;
}
