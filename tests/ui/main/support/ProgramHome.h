#pragma once

#include "core/PreferencesSettings.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <utility>

class QWidget;
class QPushButton;
class QuitWhileWritingQuestion;
class SorvaneAppDelegate;

// The per-user state a start of the program finds, inside the test sandbox.
namespace ProgramHome {
// As on the first run: no application folder, so no preferences, no saved
// window layout, no log.
void makeFresh();
// Preferences as a user saved them: the defaults with these items changed.
void savePreferences(const QList<std::pair<PreferencesSettings::Item, QVariant>> &items);
// The lines of the program's log that contain `text`.
int logLinesContaining(const QString &text);
// Spins the event loop until `done` holds or `limitMs` passed; whether it held.
bool waitUntil(const std::function<bool()> &done, int limitMs = 30000);
// Opens the book or project at `path` as the user does and waits for the
// open to end; whether it opened.
bool openProjectAndWait(SorvaneAppDelegate &delegate, const QString &path);
// Answers the quit question with the button `choose` picks, once it shows.
void answerQuitQuestion(std::function<QPushButton *(QuitWhileWritingQuestion &)> choose);
// Makes `window` the active window; whether it became active.
bool activate(QWidget *window);
} // namespace ProgramHome
