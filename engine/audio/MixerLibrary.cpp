#include "engine/audio/MixerLibrary.h"

#include <map>
#include <memory>
#include <mutex>

namespace eng {

namespace {

struct Loaded {
  std::unique_ptr<MixerLibrary> table;  // null when it cannot be used
  std::string why;
};

}  // namespace

const std::string& mixerLibraryFile() {
#if CRATELOFT_MEDIA_LINKED
  static const std::string file = "linked";
#else
  static const std::string file = CRATELOFT_MIXER_LIBRARY;
#endif
  return file;
}

const MixerLibrary* loadMixerLibrary(const std::string& file, std::string& why) {
  static std::mutex mutex;
  static std::map<std::string, Loaded> loaded;
  std::lock_guard lock(mutex);
  auto it = loaded.find(file);
  if (it == loaded.end()) {
    Loaded entry;
    auto table = std::make_unique<MixerLibrary>();
    std::string error;
#if CRATELOFT_MEDIA_LINKED
    void* handle = nullptr;
#else
    void* handle = openSharedLibrary(file, error);
    if (handle)
#endif
    {
#define ENG_MIXER_FILL(name) ENG_LIBRARY_FILL(*table, handle, error, Mix_, name)
      ENG_MIXER_FUNCTIONS(ENG_MIXER_FILL)
#undef ENG_MIXER_FILL
      (void)handle;
    }
    if (error.empty()) entry.table = std::move(table);
    entry.why = error;
    it = loaded.emplace(file, std::move(entry)).first;
  }
  why = it->second.why;
  return it->second.table.get();
}

}  // namespace eng
