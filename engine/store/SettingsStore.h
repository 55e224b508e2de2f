#pragma once
// The persistent key-value settings store: booleans and 32-bit integers under
// string keys. The game sees five operations: read a boolean or an integer with
// a default, write either, flush. Writes stay in memory until flush.
//
// A flush takes a snapshot and hands it to the store's writer thread, so the
// frame never waits for the disk. The writer makes each snapshot durable
// atomically (write aside, fsync, rename, fsync the folder), one at a time and
// in order; snapshots that arrive while it is busy are merged into the newest
// one; a flush with nothing changed since the last writes nothing. A process
// killed at any instant leaves a whole state that was flushed, never one older
// than the last write that finished. flushAndWait (going to the background) and
// the store's end (the end of the process) return once everything flushed is
// on disk.
//
// Each write keeps the file it replaces as "<file>.previous".
//
// Loading never crashes and never silently wipes progress: a damaged file keeps
// every entry that still reads, a key it lost is taken from the previous copy
// (all of them, when its checksum shows a changed byte), the damaged original
// gets a second name next to it (".damaged-<n>") and stays in place until a
// whole file replaces it, and one line is logged. A file over kMaxFileBytes is
// set aside unread. No file but a previous or set-aside copy is a damaged store,
// recovered from them, not a first run. A file that is there but cannot be read
// is never written over: the previous copy stands in for it, or, without one,
// the game plays on without saving (saveProblem says so).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class FileWriter;

class SettingsStore {
 public:
  // A real settings file is a few kilobytes; anything past this is not one.
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;

  // A store backed by a file (created on first flush).
  explicit SettingsStore(std::filesystem::path file);
  // Waits for the writer to finish what was flushed.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  // A store that keeps everything in memory (flush only counts).
  static std::unique_ptr<SettingsStore> inMemory();
  // "$XDG_DATA_HOME/crateloft/settings" (or ~/.local/share/crateloft/settings).
  static std::filesystem::path defaultPath();

  bool getBool(const std::string& key, bool defaultValue = false) const;
  int32_t getInt(const std::string& key, int32_t defaultValue = 0) const;
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int32_t value);
  void flush();

  // Why the last write did not reach the disk, for telling the player; None
  // while saving works.
  enum class SaveProblem { None, Unreadable, ReadOnly, DiskFull, NotAFile, Other };
  SaveProblem saveProblem();
  // Writes again what a failed write could not (called now and then while
  // saveProblem is not None); nothing when saving works.
  void retry();

  // Flushes and returns once every flush so far is on disk (or has failed, which
  // is logged). For going to the background and for the end of the process.
  void flushAndWait();
  // Returns once everything flushed so far is on disk, flushing nothing more.
  void waitForWriter();

  // Inside a batch, flushes are only noted; the batch's end flushes once if any
  // was asked for. Start-up writes its defaults and the main menu's first
  // updates in one.
  class Batch {
   public:
    explicit Batch(SettingsStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

  // For hosts and tests, not for the game.
  bool contains(const std::string& key) const;
  // Flushes asked for, and snapshots handed to the writer (a flush with nothing
  // changed since the last one writes nothing).
  size_t flushCount() const { return flushes_; }
  size_t writeCount() const { return writes_; }
  // The number (counting this store's flushes from 1) of the last flush whose
  // snapshot the writer has put on disk; 0 before the first.
  size_t lastFlushOnDisk() const;
  size_t size() const { return values_.size(); }
  const std::filesystem::path& path() const { return file_; }
  // Lines dropped while loading because they could not be read.
  size_t damagedEntriesOnLoad() const { return damaged_; }
  // Keys the damaged file had lost that came back from the previous copy.
  size_t recoveredOnLoad() const { return recovered_; }
  // Whether a settings file was found and read, even in part.
  bool loadedFromFile() const { return readFile_; }
  static std::filesystem::path previousCopy(const std::filesystem::path& file);
  using Value = std::variant<bool, int32_t>;
  const std::map<std::string, Value>& values() const { return values_; }
  // Parses a settings file's text into `into`; returns the number of lines that
  // could not be read. Used by load and by the fuzz target.
  static size_t parse(const std::string& text, std::map<std::string, Value>& into);
  static std::string serialize(const std::map<std::string, Value>& values);
  // With the lines of a newer version's file kept, under its own first line
  // (this version's when empty).
  static std::string serialize(const std::map<std::string, Value>& values,
                               const std::vector<std::string>& kept, const std::string& header);

  // What a file holds, and what is wrong with it.
  struct Parsed {
    std::map<std::string, Value> values;
    size_t bad = 0;                 // lines that could not be read, and other damage
    bool checksummed = false;       // a checksum was there and matched
    bool checksumFailed = false;    // a checksum was there and did not match
    size_t unreadableEntries = 0;   // body lines that are no entry: damage that shows itself
    std::set<std::string> repeated; // keys written more than once
    std::string header;             // a newer version's first line; empty for ours
    std::vector<std::string> kept;  // that version's lines this one does not understand
  };
  static Parsed parseFile(const std::string& text);

 private:
  SettingsStore();
  void load();
  void recoverWithoutFile();
  void recoverUnreadable(int code);
  std::string setAside();
  void write();
  void set(const std::string& key, Value value);
  void reportWriterFailures();
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  size_t flushes_ = 0;
  size_t writes_ = 0;
  size_t damaged_ = 0;
  size_t recovered_ = 0;
  bool readFile_ = false;
  bool memoryOnly_ = false;
  bool unreadable_ = false;    // the file is there but could not be read: no writes
  bool keepNoPrevious_ = false;  // the file on disk is damaged: no previous copy of it
  std::vector<std::string> kept_;  // a newer version's lines, written back as they were
  std::string header_;
  std::string lastFailure_;
  bool changed_ = false;  // since the last snapshot handed to the writer
  int batches_ = 0;
  bool flushInBatch_ = false;
  std::unique_ptr<FileWriter> writer_;
};

// The store the game uses; hosts and the harness install it.
SettingsStore& settings();
void setSettings(std::unique_ptr<SettingsStore> store);

}  // namespace eng
