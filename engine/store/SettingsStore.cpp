#include "engine/store/SettingsStore.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/platform/FileWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

// File format, one entry a line, every line ended by a line feed (a carriage
// return before it, from a file that went through another system, is read as
// part of the line end):
//
//   crateloft-settings 1
//   b 1 sound
//   i -5 money
//   end 2
//
// The type letter and the value come first, the key is the rest of the line, so
// a key may hold spaces. Inside a key a backslash, a line feed and a carriage
// return are written as "\\", "\n" and "\r". The closing "end <count>" line tells
// a file cut short at a line boundary from a whole one.

namespace eng {

namespace {

constexpr std::string_view kHeader = "crateloft-settings 1";
constexpr std::string_view kEnd = "end ";

std::string escapeKey(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool unescapeKey(std::string_view text, std::string& key) {
  key.clear();
  key.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      key += c;
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        key += '\\';
        break;
      case 'n':
        key += '\n';
        break;
      case 'r':
        key += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

bool parseInt(std::string_view text, int32_t& value) {
  if (text.empty() || text.size() > 11) return false;
  if (text[0] == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Reads one entry line ("b 1 key" or "i -5 key").
bool parseEntry(std::string_view line, std::string& key, SettingsStore::Value& value) {
  if (line.size() < 4 || line[1] != ' ') return false;
  size_t space = line.find(' ', 2);
  if (space == std::string_view::npos || space == 2) return false;
  std::string_view number = line.substr(2, space - 2);
  if (!unescapeKey(line.substr(space + 1), key)) return false;
  if (line[0] == 'b') {
    if (number == "1") {
      value = true;
    } else if (number == "0") {
      value = false;
    } else {
      return false;
    }
    return true;
  }
  if (line[0] == 'i') {
    int32_t n = 0;
    if (!parseInt(number, n)) return false;
    value = n;
    return true;
  }
  return false;
}

std::unique_ptr<SettingsStore>& installedStore() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}

std::filesystem::path firstFreeDamagedName(const std::filesystem::path& file) {
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = file;
    candidate += ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
    if (n > 100000) return candidate;  // give up looking; rename will replace it
  }
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  load();
}

SettingsStore::~SettingsStore() {
  if (!writer_) return;
  writer_->wait();
  reportWriterFailures();
  writer_.reset();  // stops and joins the idle thread
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->memoryOnly_ = true;
  return store;
}

std::filesystem::path SettingsStore::previousCopy(const std::filesystem::path& file) {
  std::filesystem::path copy = file;
  copy += ".previous";
  return copy;
}

std::filesystem::path SettingsStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  // XDG asks for an absolute path; a relative one is ignored.
  if (xdg && *xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "crateloft" / "settings";
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  return std::get<int32_t>(it->second) != 0;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int32_t* i = std::get_if<int32_t>(&it->second)) return *i;
  return std::get<bool>(it->second) ? 1 : 0;
}

void SettingsStore::set(const std::string& key, Value value) {
  auto [it, added] = values_.try_emplace(key, value);
  if (added) {
    changed_ = true;
  } else if (it->second != value) {
    it->second = value;
    changed_ = true;
  }
}

void SettingsStore::setBool(const std::string& key, bool value) {
  set(key, value);
}

void SettingsStore::setInt(const std::string& key, int32_t value) {
  set(key, value);
}

bool SettingsStore::contains(const std::string& key) const {
  return values_.count(key) != 0;
}

size_t SettingsStore::parse(const std::string& text, std::map<std::string, Value>& into) {
  size_t bad = 0;
  size_t entries = 0;
  bool sawEnd = false;
  bool endMatches = false;
  std::string_view rest(text);
  bool first = true;
  std::string key;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) {
      // The last line was cut before its line feed: whatever it says, it is not whole.
      ++bad;
      break;
    }
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF
    if (first) {
      first = false;
      if (line == kHeader) continue;
      ++bad;  // a missing or unknown header; the line itself may still be an entry
    }
    if (sawEnd) {
      ++bad;  // nothing may follow the end line
      continue;
    }
    if (line.substr(0, kEnd.size()) == kEnd) {
      sawEnd = true;
      int32_t count = 0;
      endMatches = parseInt(line.substr(kEnd.size()), count) && count >= 0 &&
                   static_cast<size_t>(count) == entries;
      if (!endMatches) ++bad;
      continue;
    }
    Value value;
    if (parseEntry(line, key, value)) {
      into[key] = value;
      ++entries;
    } else {
      ++bad;
    }
  }
  if (!text.empty() && !sawEnd) ++bad;  // cut short
  return bad;
}

std::string SettingsStore::serialize(const std::map<std::string, Value>& values) {
  std::string out;
  out.reserve(32 + values.size() * 24);
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
    if (const bool* b = std::get_if<bool>(&value)) {
      out += *b ? "b 1 " : "b 0 ";
    } else {
      out += "i ";
      out += std::to_string(std::get<int32_t>(value));
      out += ' ';
    }
    out += escapeKey(key);
    out += '\n';
  }
  out += kEnd;
  out += std::to_string(values.size());
  out += '\n';
  return out;
}

namespace {

enum class FileRead { Missing, Unreadable, TooLarge, Read };

FileRead readWhole(const std::filesystem::path& file, std::string& text) {
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return FileRead::Missing;
  if (status.type() != std::filesystem::file_type::regular) return FileRead::Unreadable;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > SettingsStore::kMaxFileBytes) return FileRead::TooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return FileRead::Unreadable;
  // Read no further than the bound, even if the file grew since it was measured.
  text.resize(SettingsStore::kMaxFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return FileRead::Unreadable;
  text.resize(static_cast<size_t>(in.gcount()));
  return text.size() > SettingsStore::kMaxFileBytes ? FileRead::TooLarge : FileRead::Read;
}

}  // namespace

void SettingsStore::load() {
  std::string text;
  const FileRead read = readWhole(file_, text);
  if (read == FileRead::Missing) return;  // first run
  if (read == FileRead::Unreadable) {
    // Not ours to move (a folder, no permission): keep going in memory, and say so.
    logLine("settings", "cannot read " + file_.string() + "; starting from empty settings");
    return;
  }
  readFile_ = true;

  std::string what;
  if (read == FileRead::TooLarge) {
    damaged_ = 1;
    std::error_code ec;
    what = "settings file " + file_.string() + " is " +
           std::to_string(std::filesystem::file_size(file_, ec)) +
           " bytes, more than a settings file can be (" + std::to_string(kMaxFileBytes) +
           "): left unread";
  } else {
    // Every flush writes at least the header and the end line, so an empty file
    // was cut short by something else; it is set aside like any damaged one.
    damaged_ = text.empty() ? 1 : parse(text, values_);
    if (damaged_ == 0) return;
    what = "damaged settings file " + file_.string() + ": kept " + std::to_string(values_.size()) +
           " entries, dropped " + std::to_string(damaged_) + " unreadable lines";
  }

  // Keys never go away, so every key the previous copy holds that this file
  // lacks was lost to the damage.
  std::string earlier;
  if (readWhole(previousCopy(file_), earlier) == FileRead::Read) {
    std::map<std::string, Value> previous;
    parse(earlier, previous);
    for (const auto& [key, value] : previous) recovered_ += values_.emplace(key, value).second;
  }
  if (recovered_ > 0) what += "; " + std::to_string(recovered_) + " taken from the previous copy";

  std::error_code ec;
  std::filesystem::path aside = firstFreeDamagedName(file_);
  std::filesystem::rename(file_, aside, ec);
  logLine("settings", what + "; the original " +
                          (ec ? "could not be set aside (" + ec.message() + ")"
                              : "was kept as " + aside.string()));
  changed_ = true;  // the next flush writes a whole file again
}

void SettingsStore::reportWriterFailures() {
  if (!writer_) return;
  for (const std::string& failure : writer_->takeFailures()) {
    logLine("settings", "could not save " + file_.string() + " (" + failure + ")");
    changed_ = true;  // the next flush tries again
  }
}

void SettingsStore::flush() {
  ++flushes_;
  if (batches_ > 0) {
    flushInBatch_ = true;
    return;
  }
  reportWriterFailures();
  if (!changed_) return;  // the file already holds this, or is about to
  changed_ = false;
  ++writes_;
  if (memoryOnly_) return;
  if (!writer_) writer_ = std::make_unique<FileWriter>(file_, previousCopy(file_));
  writer_->submit(serialize(values_), flushes_);
}

size_t SettingsStore::lastFlushOnDisk() const {
  return writer_ ? writer_->lastWritten() : 0;
}

void SettingsStore::waitForWriter() {
  if (!writer_) return;
  writer_->wait();
  reportWriterFailures();
}

void SettingsStore::flushAndWait() {
  flush();
  if (batches_ == 0) waitForWriter();
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
  ++store_.batches_;
}

SettingsStore::Batch::~Batch() {
  if (--store_.batches_ > 0 || !store_.flushInBatch_) return;
  store_.flushInBatch_ = false;
  --store_.flushes_;  // the batch's own flush stands for the ones it held
  store_.flush();
}

SettingsStore& settings() {
  auto& store = installedStore();
  if (!store) store = SettingsStore::inMemory();
  return *store;
}

void setSettings(std::unique_ptr<SettingsStore> store) {
  installedStore() = std::move(store);
}

}  // namespace eng
