#pragma once
// Media libraries the desktop program opens when it first needs them instead
// of linking them: every library linked into the program joins the symbol
// scope the GL driver's own load has to search, and the image and sound
// libraries bring dozens of codecs along. A library opened here keeps its
// symbols to itself (RTLD_LOCAL) and stays open for the life of the process.
//
// Each library's functions are listed once in an X-macro and reached through
// a table of function pointers. Where the build links the libraries directly
// (Android: CRATELOFT_MEDIA_LINKED), the table holds their addresses and
// nothing is opened.
#include <string>

namespace eng {

// The library's handle, or null with the loader's reason in `why`.
void* openSharedLibrary(const std::string& file, std::string& why);
// One function of an open library, or null with the reason in `why`.
void* sharedLibrarySymbol(void* library, const char* name, std::string& why);

// A library's table of functions, filled once by `fill(table, handle, why)`
// from the library `file` (not opened where the libraries are linked, and
// `handle` then null). Usable only when nothing went wrong.
template <class Table>
class LoadedLibrary {
 public:
  template <class Fill>
  LoadedLibrary([[maybe_unused]] const char* file, Fill fill) {
#if CRATELOFT_MEDIA_LINKED
    void* handle = nullptr;
#else
    void* handle = openSharedLibrary(file, why_);
    if (!handle) return;
#endif
    fill(table_, handle, why_);
    usable_ = why_.empty();
  }

  // The table, or null with the reason in `why`.
  const Table* get(std::string* why) const {
    if (why) *why = why_;
    return usable_ ? &table_ : nullptr;
  }

 private:
  Table table_;
  bool usable_ = false;
  std::string why_;
};

}  // namespace eng

// The library file a build names as CRATELOFT_<NAME>_LIBRARY (none where linked).
#if CRATELOFT_MEDIA_LINKED
#define ENG_LIBRARY_FILE(macro) nullptr
#else
#define ENG_LIBRARY_FILE(macro) macro
#endif

// A table field for the library function `prefix##name`, typed after its declaration.
#define ENG_LIBRARY_FIELD(prefix, name) decltype(&::prefix##name) name = nullptr;

#if CRATELOFT_MEDIA_LINKED
// Fills table.name with the linked function's address.
#define ENG_LIBRARY_FILL(table, handle, why, prefix, name) (table).name = &::prefix##name;
#else
// Fills table.name from the open library; leaves it null (and says why) when missing.
#define ENG_LIBRARY_FILL(table, handle, why, prefix, name)                                  \
  (table).name = reinterpret_cast<decltype((table).name)>(                                   \
      ::eng::sharedLibrarySymbol(handle, #prefix #name, why));
#endif
