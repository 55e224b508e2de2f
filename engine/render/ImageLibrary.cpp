#include "engine/render/ImageLibrary.h"

namespace eng {

namespace {

struct Loaded {
  ImageLibrary table;
  bool usable = false;
  std::string why;

  Loaded() {
#if CRATELOFT_MEDIA_LINKED
    void* handle = nullptr;
#else
    void* handle = openSharedLibrary(CRATELOFT_IMAGE_LIBRARY, why);
    if (!handle) return;
#endif
#define ENG_IMAGE_FILL(name) ENG_LIBRARY_FILL(table, handle, why, IMG_, name)
    ENG_IMAGE_FUNCTIONS(ENG_IMAGE_FILL)
#undef ENG_IMAGE_FILL
    (void)handle;
    if (!why.empty()) return;
    // The library may load its decoders on first use, which is not safe from
    // two threads at once: load them here, once.
    table.Init(IMG_INIT_PNG | IMG_INIT_JPG);
    usable = true;
  }
};

}  // namespace

const ImageLibrary* imageLibrary(std::string* why) {
  static const Loaded loaded;
  if (why) *why = loaded.why;
  return loaded.usable ? &loaded.table : nullptr;
}

}  // namespace eng
