// Any bytes as a string file: the parser never crashes, and what it gives back
// keeps the line rules (keys never hold a line feed, values only from "\n").
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/i18n/LocalizedString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> entries;
  size_t read = i18n::parseStringFile(text, entries);
  if (entries.size() > read) __builtin_trap();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (read > lines) __builtin_trap();
  for (const auto& [key, value] : entries) {
    if (key.find('\n') != std::string::npos) __builtin_trap();
    if (key.size() > size || value.size() > size) __builtin_trap();
    if (value.find("\\n") != std::string::npos) __builtin_trap();  // every "\n" was unescaped
  }
  // A second reading adds nothing: the first entry of each key is already there.
  std::map<std::string, std::string> again = entries;
  i18n::parseStringFile(text, again);
  if (again != entries) __builtin_trap();
  return 0;
}
