#pragma once
// The font rasteriser (SDL2_ttf) and, on the desktop, fontconfig, as the
// fonts reach them: opened at run time on the desktop, linked on Android and
// in the browser (see engine/platform/SharedLibrary.h).
#include <SDL_ttf.h>

// Whether the system fonts are looked up through fontconfig (the desktop) or
// taken from a fixed list of files (Android's own, the page's bundled ones).
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
#define ENG_FONTCONFIG 0
#else
#define ENG_FONTCONFIG 1
#endif

#if ENG_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <string>

#include "engine/platform/SharedLibrary.h"

// Every SDL2_ttf function the fonts call.
#define ENG_TTF_FUNCTIONS(X) \
  X(Init)                    \
  X(Quit)                    \
  X(OpenFontIndex)           \
  X(CloseFont)               \
  X(FontAscent)              \
  X(FontDescent)             \
  X(FontLineSkip)            \
  X(GlyphIsProvided)         \
  X(GlyphIsProvided32)       \
  X(RenderUTF8_Blended)

// Every fontconfig function the system font look-up calls.
#define ENG_FONTCONFIG_FUNCTIONS(X) \
  X(Init)                           \
  X(NameParse)                      \
  X(LangSetCreate)                  \
  X(LangSetAdd)                     \
  X(LangSetDestroy)                 \
  X(PatternAddLangSet)              \
  X(PatternAddBool)                 \
  X(PatternGetBool)                 \
  X(PatternGetCharSet)              \
  X(PatternGetInteger)              \
  X(PatternGetString)               \
  X(PatternDestroy)                 \
  X(ConfigSubstitute)               \
  X(DefaultSubstitute)              \
  X(FontSort)                       \
  X(FontSetDestroy)                 \
  X(CharSetHasChar)

namespace eng {

struct TtfLibrary {
#define ENG_TTF_FIELD(name) ENG_LIBRARY_FIELD(TTF_, name)
  ENG_TTF_FUNCTIONS(ENG_TTF_FIELD)
#undef ENG_TTF_FIELD
};

// SDL2_ttf's functions, loaded on the first call (not started: TTF_Init is
// the caller's); null, with the reason in `why`, when it cannot be loaded.
// Safe from any thread: callers during the load wait for it.
const TtfLibrary* ttfLibrary(std::string* why = nullptr);

#if ENG_FONTCONFIG
struct FontconfigLibrary {
#define ENG_FONTCONFIG_FIELD(name) ENG_LIBRARY_FIELD(Fc, name)
  ENG_FONTCONFIG_FUNCTIONS(ENG_FONTCONFIG_FIELD)
#undef ENG_FONTCONFIG_FIELD
};

// Fontconfig's functions, the same way.
const FontconfigLibrary* fontconfigLibrary(std::string* why = nullptr);
#endif

}  // namespace eng
