// Any bytes as a settings file: parsing never crashes, and whatever it kept is
// written and read back exactly, with nothing reported damaged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, eng::SettingsStore::Value> values;
  eng::SettingsStore::parse(text, values);
  std::string written = eng::SettingsStore::serialize(values);
  std::map<std::string, eng::SettingsStore::Value> back;
  if (eng::SettingsStore::parse(written, back) != 0) __builtin_trap();
  if (back != values) __builtin_trap();
  if (eng::SettingsStore::serialize(back) != written) __builtin_trap();
  return 0;
}
