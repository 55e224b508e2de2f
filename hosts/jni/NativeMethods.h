#pragma once
// The application the start-up hook created, for the frame loop that drives it.
#include <memory>

#include "engine/platform/Application.h"

namespace jnihost {

// Hands over the application of the last start-up hook (a new one if the hook
// has not run); the library keeps none afterwards.
std::unique_ptr<eng::Application> takeApplication();

// A system log's writer, shaped like Android's __android_log_write.
using LogWriter = int (*)(int priority, const char* tag, const char* text);
// Sends every line of the game's and the host's log to `writer` at `priority`.
// On Android the library does this from JNI_OnLoad on, with Android's log:
// what a process writes to stderr there is thrown away.
void sendLogTo(LogWriter writer, int priority);

}  // namespace jnihost
