// Any bytes as the remembered window file: parsing never crashes, and a place
// it accepts is written and read back exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/desktop/Report.h"
#include "hosts/desktop/WindowPlace.h"

// The host's lines, which the rest of the host would print; here they go nowhere.
void desktop::report(const char*, ...) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto place = desktop::parseWindowPlace(text);
  if (!place) return 0;
  if (place->width <= 0 || place->height <= 0) __builtin_trap();
  const std::string written = desktop::formatWindowPlace(*place);
  const auto back = desktop::parseWindowPlace(written);
  if (!back || !(*back == *place)) __builtin_trap();
  return 0;
}
