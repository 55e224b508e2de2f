#include "engine/render/FontLibraries.h"

namespace eng {

namespace {

// A library's table, filled once from `file` by `fill`.
template <class Table>
struct Loaded {
  Table table;
  bool usable = false;
  std::string why;

  template <class Fill>
  Loaded([[maybe_unused]] const char* file, Fill fill) {
#if CRATELOFT_MEDIA_LINKED
    void* handle = nullptr;
#else
    void* handle = openSharedLibrary(file, why);
    if (!handle) return;
#endif
    fill(table, handle, why);
    usable = why.empty();
  }

  const Table* get(std::string* reason) const {
    if (reason) *reason = why;
    return usable ? &table : nullptr;
  }
};

}  // namespace

const TtfLibrary* ttfLibrary(std::string* why) {
#if CRATELOFT_MEDIA_LINKED
  const char* file = nullptr;
#else
  const char* file = CRATELOFT_TTF_LIBRARY;
#endif
  static const Loaded<TtfLibrary> loaded(
      file, [](TtfLibrary& table, [[maybe_unused]] void* handle, std::string& error) {
#define ENG_TTF_FILL(name) ENG_LIBRARY_FILL(table, handle, error, TTF_, name)
        ENG_TTF_FUNCTIONS(ENG_TTF_FILL)
#undef ENG_TTF_FILL
        (void)error;
      });
  return loaded.get(why);
}

#ifndef __ANDROID__
const FontconfigLibrary* fontconfigLibrary(std::string* why) {
#if CRATELOFT_MEDIA_LINKED
  const char* file = nullptr;
#else
  const char* file = CRATELOFT_FONTCONFIG_LIBRARY;
#endif
  static const Loaded<FontconfigLibrary> loaded(
      file, [](FontconfigLibrary& table, [[maybe_unused]] void* handle, std::string& error) {
#define ENG_FONTCONFIG_FILL(name) ENG_LIBRARY_FILL(table, handle, error, Fc, name)
        ENG_FONTCONFIG_FUNCTIONS(ENG_FONTCONFIG_FILL)
#undef ENG_FONTCONFIG_FILL
        (void)error;
      });
  return loaded.get(why);
}
#endif

}  // namespace eng
