#include "engine/audio/MixerLibrary.h"

#include <map>
#include <memory>
#include <mutex>

namespace eng {

const std::string& mixerLibraryFile() {
#if CRATELOFT_MEDIA_LINKED
  static const std::string file;  // linked: there is nothing to open
#else
  static const std::string file = CRATELOFT_MIXER_LIBRARY;
#endif
  return file;
}

const MixerLibrary* loadMixerLibrary(const std::string& file, std::string& why) {
  // One load per file name; the lock makes a second caller wait for the first.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<LoadedLibrary<MixerLibrary>>> loaded;
  std::lock_guard lock(mutex);
  auto& entry = loaded[file];
  if (!entry) {
    entry = std::make_unique<LoadedLibrary<MixerLibrary>>(
        file.c_str(),
        [](MixerLibrary& table, [[maybe_unused]] void* handle,
           [[maybe_unused]] std::string& error) {
#define ENG_MIXER_FILL(name) ENG_LIBRARY_FILL(table, handle, error, Mix_, name)
          ENG_MIXER_FUNCTIONS(ENG_MIXER_FILL)
#undef ENG_MIXER_FILL
        });
  }
  return entry->get(&why);
}

}  // namespace eng
