#pragma once
// A line about the host itself: a start-up that fails, a window file that
// cannot be saved. On the desktop it goes to stderr as "crateloft: ...". On
// Android, where stderr goes nowhere, it is a line of the game's log, which the
// library sends to Android's log.
namespace desktop {

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace desktop
