#pragma once

class AppSettings;
class PreferencesSettings;

// When the user asked for it (item 7, isPriorityPreferences), the standing
// preferences become the last choices: the import and output defaults, the
// application and executable options, the online account and the FTP
// account go into `settings`, and the quality list into the process-wide
// quality table (ImageUtility). With item 7 clear nothing changes.
//
// Returns whether anything was copied. Saving `settings` is the caller's.
// Runs at start-up and after the preferences window closed, on the main thread.
bool applyPreferencesToSettings(const PreferencesSettings &preferences, AppSettings &settings);
