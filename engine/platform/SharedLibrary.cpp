#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace eng {

void* openSharedLibrary(const std::string& file, std::string& why) {
  // Bound at once, so that a missing function shows here and not in the middle of a frame.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    why = error ? error : "cannot open " + file;
  }
  return library;
}

void* sharedLibrarySymbol(void* library, const char* name, std::string& why) {
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol && why.empty()) {
    const char* error = dlerror();
    why = error ? error : std::string(name) + " not found";
  }
  return symbol;
}

}  // namespace eng
