#pragma once
// The persistent key-value settings store: booleans and 32-bit integers under
// string keys. The game sees five operations: read a boolean or an integer with
// a default, write either, flush. Writes stay in memory until flush, which makes
// them durable atomically (write aside, fsync, rename, fsync the folder), so a
// process killed at any instant leaves either the old or the new state.
//
// Loading never crashes and never silently wipes progress: a damaged file keeps
// every entry that still reads, the damaged original is set aside next to it
// (".damaged-<n>"), and one line is logged.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace eng {

class SettingsStore {
 public:
  // A store backed by a file (created on first flush).
  explicit SettingsStore(std::filesystem::path file);
  // A store that keeps everything in memory (flush only counts).
  static std::unique_ptr<SettingsStore> inMemory();
  // "$XDG_DATA_HOME/crateloft/settings" (or ~/.local/share/crateloft/settings).
  static std::filesystem::path defaultPath();

  bool getBool(const std::string& key, bool defaultValue = false) const;
  int32_t getInt(const std::string& key, int32_t defaultValue = 0) const;
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int32_t value);
  void flush();

  // For hosts and tests, not for the game.
  bool contains(const std::string& key) const;
  size_t flushCount() const { return flushes_; }
  size_t size() const { return values_.size(); }
  const std::filesystem::path& path() const { return file_; }
  // Entries dropped while loading because they could not be read.
  size_t damagedEntriesOnLoad() const { return damaged_; }
  using Value = std::variant<bool, int32_t>;
  const std::map<std::string, Value>& values() const { return values_; }
  // Parses a settings file's text into `into`; returns the number of lines that
  // could not be read. Used by load and by the fuzz target.
  static size_t parse(const std::string& text, std::map<std::string, Value>& into);
  static std::string serialize(const std::map<std::string, Value>& values);

 private:
  SettingsStore() = default;
  void load();
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  size_t flushes_ = 0;
  size_t damaged_ = 0;
  bool memoryOnly_ = false;
};

// The store the game uses; hosts and the harness install it.
SettingsStore& settings();
void setSettings(std::unique_ptr<SettingsStore> store);

}  // namespace eng
