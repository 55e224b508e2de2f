/*
 * Each function loads its library into a static table on the first call; later calls return that
 * same result, so a failed load is not tried again.
 */
#include "engine/render/FontLibraries.h"

namespace eng {

const TtfLibrary* ttfLibrary(std::string* why) {
  static const LoadedLibrary<TtfLibrary> loaded(
      ENG_LIBRARY_FILE(CRATELOFT_TTF_LIBRARY),
      [](TtfLibrary& table, [[maybe_unused]] void* handle, [[maybe_unused]] std::string& error) {
#define ENG_TTF_FILL(name) ENG_LIBRARY_FILL(table, handle, error, TTF_, name)
        // One missing function leaves the whole table unusable, and `error` keeps the reason for
        // the first one missing.
        ENG_TTF_FUNCTIONS(ENG_TTF_FILL)
#undef ENG_TTF_FILL
      });
  return loaded.get(why);
}

#if ENG_FONTCONFIG
const FontconfigLibrary* fontconfigLibrary(std::string* why) {
  static const LoadedLibrary<FontconfigLibrary> loaded(
      ENG_LIBRARY_FILE(CRATELOFT_FONTCONFIG_LIBRARY),
      [](FontconfigLibrary& table, [[maybe_unused]] void* handle,
         [[maybe_unused]] std::string& error) {
#define ENG_FONTCONFIG_FILL(name) ENG_LIBRARY_FILL(table, handle, error, Fc, name)
        ENG_FONTCONFIG_FUNCTIONS(ENG_FONTCONFIG_FILL)
#undef ENG_FONTCONFIG_FILL
      });
  return loaded.get(why);
}
#endif

}  // namespace eng
