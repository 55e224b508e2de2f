#include "engine/render/ImageLibrary.h"

namespace eng {

const ImageLibrary* imageLibrary(std::string* why) {
  static const LoadedLibrary<ImageLibrary> loaded(
      ENG_LIBRARY_FILE(CRATELOFT_IMAGE_LIBRARY),
      [](ImageLibrary& table, [[maybe_unused]] void* handle, std::string& error) {
#define ENG_IMAGE_FILL(name) ENG_LIBRARY_FILL(table, handle, error, IMG_, name)
        ENG_IMAGE_FUNCTIONS(ENG_IMAGE_FILL)
#undef ENG_IMAGE_FILL
        // The library may load its decoders on first use, which is not safe
        // from two threads at once: load them here, once.
        if (error.empty()) table.Init(IMG_INIT_PNG | IMG_INIT_JPG);
      });
  return loaded.get(why);
}

}  // namespace eng
