#pragma once
// What the game asks of the device: its language, which system it is, opening a
// link, and the log.
#include <functional>
#include <string>

namespace eng {

// The current language code, e.g. "en", "lt", "zh_TW". On the desktop it comes
// from LANGUAGE, LC_ALL, LC_MESSAGES, LANG (first set wins; the part before '.'
// or '@'); an override (the --lang flag, tests) wins over all.
std::string currentLanguageCode();
void setLanguageOverride(const std::string& code);  // "" clears it

enum class System { Android, IPhone, IPad, Other };
// Android in a build for Android, Other on the desktop; an override (tests) wins.
System runningSystem();
void setSystemOverride(const System* system);  // null clears it

// Opens a link. A host that installed its own opener gets every link as it is
// (the Android host turns it into an intent, store links included). Otherwise
// the desktop's opener gets http and https links, passed as an argument (never
// through a shell), and anything else is refused. Returns whether it started.
bool openUrl(const std::string& url);
using LinkOpener = std::function<bool(const std::string& url)>;
void setLinkOpener(LinkOpener opener);  // null restores the desktop opener
// Whether an executable of this name is on PATH (as a shell would find it).
bool programOnPath(const std::string& program);

// The processor cores this process may run on (those it is pinned to, where
// the system says), at least 1.
int usableCores();

// One line to the game's log (stderr on the desktop, or a file the host chose).
void logLine(const std::string& tag, const std::string& message);
// Logs a message only the first time this exact key is seen (missing pictures, fonts).
void logOnce(const std::string& tag, const std::string& key, const std::string& message);
// Sends log lines somewhere else (a host's log file, a test); null restores stderr.
using LogSink = std::function<void(const std::string& tag, const std::string& message)>;
void setLogSink(LogSink sink);

}  // namespace eng
