#pragma once
// SDL2_image's functions, as the picture decoder and the window icon reach
// them: opened at run time on the desktop, linked on Android (see
// engine/platform/SharedLibrary.h).
#include <SDL_image.h>

#include <string>

#include "engine/platform/SharedLibrary.h"

// Every image library function the program calls.
#define ENG_IMAGE_FUNCTIONS(X) \
  X(Init)                      \
  X(Load)

namespace eng {

struct ImageLibrary {
#define ENG_IMAGE_FIELD(name) ENG_LIBRARY_FIELD(IMG_, name)
  ENG_IMAGE_FUNCTIONS(ENG_IMAGE_FIELD)
#undef ENG_IMAGE_FIELD
};

// The image library's functions with its PNG and JPEG decoders ready, loaded
// on the first call; null, with the reason in `why`, when it cannot be
// loaded. Safe from any thread: callers during the load wait for it.
const ImageLibrary* imageLibrary(std::string* why = nullptr);

}  // namespace eng
