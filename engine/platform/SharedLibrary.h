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

}  // namespace eng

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
