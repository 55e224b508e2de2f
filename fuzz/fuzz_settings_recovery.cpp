// Any bytes as a data folder's settings file, its previous copy and its
// set-aside copies, loaded from a temporary folder: loading never crashes,
// leaves the file in place, takes every value from one of the files, keeps a
// whole file's values as they are, and what it saves reads back whole.
//
// The input: a first byte whose low four bits say which of the four files are
// there, then for each of them a two-byte length (little end first) and that
// many bytes (fewer when the input ends).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, eng::SettingsStore::Value>;

const fs::path& folder() {
  static const fs::path path = [] {
    std::string base = (fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string()) +
                       "/crateloft-fuzz-XXXXXX";
    if (!::mkdtemp(base.data())) __builtin_trap();
    eng::setLogSink([](const std::string&, const std::string&) {});
    return fs::path(base);
  }();
  static const bool cleanedAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder(), ec);
    });
    return true;
  }();
  (void)cleanedAtExit;
  return path;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path dir = folder();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const char* names[] = {"settings", "settings.previous", "settings.damaged-1",
                         "settings.damaged-3"};
  std::map<std::string, std::string> files;
  size_t at = 1;
  for (int i = 0; i < 4; ++i) {
    if (!(data[0] & (1 << i))) continue;
    size_t length = 0;
    if (at < size) length = data[at++];
    if (at < size) length |= size_t{data[at++]} << 8;
    length = std::min(length, size - at);
    files[names[i]] = std::string(reinterpret_cast<const char*>(data + at), length);
    at += length;
    std::ofstream(dir / names[i], std::ios::binary) << files[names[i]];
  }

  Values whole;
  const bool mainIsWhole =
      files.count("settings") && !files["settings"].empty() &&
      eng::SettingsStore::parse(files["settings"], whole) == 0;
  Values loaded;
  {
    eng::SettingsStore store(dir / "settings");
    loaded = store.values();
    if (mainIsWhole && loaded != whole) __builtin_trap();
    if (files.count("settings") && slurp(dir / "settings") != files["settings"]) __builtin_trap();
    // Nothing made up: each value is one that some file holds.
    for (const auto& [key, value] : loaded) {
      bool found = false;
      for (const auto& [name, text] : files) {
        Values in;
        eng::SettingsStore::parse(text, in);
        auto it = in.find(key);
        found = found || (it != in.end() && it->second == value);
      }
      if (!found) __builtin_trap();
    }
    store.setInt("fuzz", 1);
    store.flushAndWait();
  }
  eng::SettingsStore again(dir / "settings");
  Values expected = loaded;
  expected["fuzz"] = 1;
  if (again.damagedEntriesOnLoad() != 0 || again.values() != expected) __builtin_trap();
  return 0;
}
