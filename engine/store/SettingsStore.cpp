#include "engine/store/SettingsStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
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
//   end 2 5d1f8a02
//
// The type letter and the value come first, the key is the rest of the line, so
// a key may hold spaces. Inside a key a backslash, a line feed and a carriage
// return are written as "\\", "\n" and "\r". The closing "end <count>" line tells
// a file cut short at a line boundary from a whole one; the eight hex digits
// after it are the CRC-32 of every line before the end line (each with its line
// feed, a carriage return before it left out), so that a changed byte anywhere
// is seen too. Files written before the checksum end at the count
// and still read.
//
// A file from a newer version ("crateloft-settings 2") may hold lines this one
// does not understand; they are kept, in order, and written back after the
// entries, under the file's own first line. The count counts them too.

namespace eng {

namespace {

constexpr std::string_view kHeader = "crateloft-settings 1";
constexpr std::string_view kHeaderStem = "crateloft-settings ";
constexpr std::string_view kEnd = "end ";
constexpr std::string_view kDamagedStem = ".damaged-";

// CRC-32 (the zlib one), carried on across calls: start from 0.
uint32_t crc32(uint32_t crc, std::string_view bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = crc ^ 0xffffffffu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::string hex8(uint32_t v) {
  static const char* digits = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 0xf];
  return out;
}

bool parseHex8(std::string_view text, uint32_t& v) {
  if (text.size() != 8) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + 8, v, 16);
  if (ec != std::errc() || end != text.data() + 8) return false;
  for (char c : text)
    if (c >= 'A' && c <= 'F') return false;  // written in lower case only
  return true;
}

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

SettingsStore::Parsed SettingsStore::parseFile(const std::string& text) {
  Parsed p;
  size_t body = 0;  // lines between the first line and the end line, kept ones included
  bool sawEnd = false;
  uint32_t sum = 0;
  std::string_view rest(text);
  bool first = true;
  std::string key;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) {
      // The last line was cut before its line feed: whatever it says, it is not whole.
      ++p.bad;
      break;
    }
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF
    const uint32_t sumBefore = sum;
    sum = crc32(crc32(sum, line), "\n");
    if (first) {
      first = false;
      if (line == kHeader) continue;
      int32_t version = 0;
      if (line.substr(0, kHeaderStem.size()) == kHeaderStem &&
          parseInt(line.substr(kHeaderStem.size()), version) && version > 1) {
        p.header = std::string(line);
        continue;
      }
      ++p.bad;  // a missing or unknown header; the line itself may still be an entry
    }
    if (sawEnd) {
      ++p.bad;  // nothing may follow the end line
      continue;
    }
    if (line.substr(0, kEnd.size()) == kEnd) {
      sawEnd = true;
      std::string_view count = line.substr(kEnd.size());
      if (size_t space = count.find(' '); space != std::string_view::npos) {
        const std::string_view written = count.substr(space + 1);
        count = count.substr(0, space);
        uint32_t expected = 0;
        if (!parseHex8(written, expected) || expected != sumBefore) {
          p.checksumFailed = true;
          ++p.bad;
        } else {
          p.checksummed = true;
        }
      }
      int32_t n = 0;
      if (!parseInt(count, n) || n < 0 || static_cast<size_t>(n) != body) ++p.bad;
      continue;
    }
    Value value;
    if (parseEntry(line, key, value)) {
      ++body;
      if (!p.values.emplace(key, value).second) {
        // Written once by every writer: a second one means damage, and
        // neither can be trusted over the previous copy.
        p.repeated.insert(key);
        ++p.bad;
      }
    } else if (!p.header.empty()) {
      ++body;
      p.kept.emplace_back(line);  // a newer version's; not ours to judge
    } else {
      ++p.unreadableEntries;
      ++p.bad;
    }
  }
  if (!text.empty() && !sawEnd) ++p.bad;  // cut short
  return p;
}

size_t SettingsStore::parse(const std::string& text, std::map<std::string, Value>& into) {
  Parsed p = parseFile(text);
  for (auto& [key, value] : p.values) into[key] = value;
  return p.bad;
}

std::string SettingsStore::serialize(const std::map<std::string, Value>& values) {
  return serialize(values, {}, {});
}

std::string SettingsStore::serialize(const std::map<std::string, Value>& values,
                                     const std::vector<std::string>& kept,
                                     const std::string& header) {
  std::string out;
  out.reserve(32 + values.size() * 24);
  out += header.empty() ? kHeader : std::string_view(header);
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
  for (const std::string& line : kept) {
    out += line;
    out += '\n';
  }
  const uint32_t sum = crc32(0, out);
  out += kEnd;
  out += std::to_string(values.size() + kept.size());
  out += ' ';
  out += hex8(sum);
  out += '\n';
  return out;
}

namespace {

enum class FileRead { Missing, Unreadable, TooLarge, Read };

// `code` says why a file that is there could not be read.
FileRead readWhole(const std::filesystem::path& file, std::string& text, int* code = nullptr) {
  text.clear();
  auto unreadable = [&](int why) {
    if (code) *code = why;
    return FileRead::Unreadable;
  };
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    return unreadable(errno);
  }
  if (!S_ISREG(st.st_mode)) return unreadable(EISDIR);
  if (static_cast<uintmax_t>(st.st_size) > SettingsStore::kMaxFileBytes) return FileRead::TooLarge;
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return unreadable(errno != 0 ? errno : EACCES);
  // What the file measured, and one byte more to see whether it grew since:
  // while it fills what was made room for, twice the room, never further
  // than one byte past the bound.
  constexpr size_t kBound = SettingsStore::kMaxFileBytes + 1;
  size_t room = std::min(static_cast<size_t>(st.st_size) + 1, kBound);
  size_t have = 0;
  for (;;) {
    text.resize(room);
    in.read(text.data() + have, static_cast<std::streamsize>(room - have));
    if (in.bad()) {
      text.clear();
      return unreadable(EIO);
    }
    have += static_cast<size_t>(in.gcount());
    if (have < room || room == kBound) break;
    room = std::min(room * 2, kBound);
  }
  text.resize(have);
  return text.size() > SettingsStore::kMaxFileBytes ? FileRead::TooLarge : FileRead::Read;
}

// The set-aside copies of `file` (".damaged-<n>"), newest (highest n) first.
std::vector<std::pair<int, std::filesystem::path>> setAsideCopies(const std::filesystem::path& file) {
  std::vector<std::pair<int, std::filesystem::path>> copies;
  const std::string stem = file.filename().string() + std::string(kDamagedStem);
  std::error_code ec;
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    int32_t n = 0;
    if (!parseInt(std::string_view(name).substr(stem.size()), n) || n < 1) continue;
    copies.emplace_back(n, it->path());
  }
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return copies;
}

}  // namespace

std::string SettingsStore::setAside() {
  // The damaged file stays where it is until a whole one replaces it (a
  // start killed before then finds it again); the copy is a second name for
  // it, made once however often the start is repeated.
  struct stat self {};
  const auto copies = setAsideCopies(file_);
  if (::stat(file_.c_str(), &self) == 0) {
    for (const auto& [n, copy] : copies) {
      struct stat other {};
      if (::stat(copy.c_str(), &other) == 0 && other.st_ino == self.st_ino &&
          other.st_dev == self.st_dev) {
        keepNoPrevious_ = true;
        return "was kept as " + copy.string();
      }
    }
  }
  std::filesystem::path aside = file_;
  aside += std::string(kDamagedStem) + std::to_string(copies.empty() ? 1 : copies.front().first + 1);
  if (::link(file_.c_str(), aside.c_str()) != 0) {
    const int code = errno;
    // A file system without hard links: a copy of every byte, however many.
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    if (!in || in.bad() || !replaceFile(aside, bytes.str(), &error)) {
      return std::string("could not be set aside (") + std::strerror(code) + ")";
    }
  }
  keepNoPrevious_ = true;  // the damaged file is no previous copy
  return "was kept as " + aside.string();
}

void SettingsStore::load() {
  std::string text;
  int code = 0;
  const FileRead read = readWhole(file_, text, &code);
  if (read == FileRead::Missing) {
    recoverWithoutFile();
    return;
  }
  if (read == FileRead::Unreadable) {
    recoverUnreadable(code);
    return;
  }
  readFile_ = true;

  std::string what;
  Parsed parsed;
  std::string earlier;
  Parsed previous;
  if (readWhole(previousCopy(file_), earlier) == FileRead::Read) previous = parseFile(earlier);
  std::set<std::string> retyped;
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
    parsed = parseFile(text);
    values_ = parsed.values;
    kept_ = parsed.kept;
    header_ = parsed.header;
    damaged_ = text.empty() ? 1 : parsed.bad;
    if (!header_.empty()) {
      logLine("settings", "settings file " + file_.string() + " comes from a newer version (" +
                              header_ + "); keeping the " + std::to_string(kept_.size()) +
                              " lines this version does not understand");
    }
    // A key keeps its type for good: one that holds another type than in the
    // previous copy (a "b" where an "i" was) is damaged.
    for (const auto& [key, value] : values_) {
      auto it = previous.values.find(key);
      if (it != previous.values.end() && it->second.index() != value.index()) retyped.insert(key);
    }
    damaged_ += retyped.size();
    if (damaged_ == 0) return;
    what = "damaged settings file " + file_.string() + ": kept " + std::to_string(values_.size()) +
           " entries, dropped " + std::to_string(damaged_ - retyped.size()) + " unreadable lines";
    if (parsed.checksumFailed) what += ", checksum does not match";
    if (!parsed.repeated.empty())
      what += ", " + std::to_string(parsed.repeated.size()) + " keys written twice";
    if (!retyped.empty()) what += ", " + std::to_string(retyped.size()) + " of another type";
  }

  // Keys never go away, so every key the previous copy holds that this file
  // lacks was lost to the damage. When the checksum shows a changed byte that
  // no unreadable line accounts for ("money" become "monex" still reads as an
  // entry), or a key was written twice, the previous copy's value is the one
  // to trust. Where the damage shows itself as unreadable lines, the file's
  // other entries are newer than the copy and stay.
  const bool hiddenDamage = parsed.checksumFailed && parsed.unreadableEntries == 0;
  for (const auto& [key, value] : previous.values) {
    auto [it, added] = values_.emplace(key, value);
    if (added) {
      ++recovered_;
    } else if ((hiddenDamage || parsed.repeated.count(key) || retyped.count(key)) &&
               it->second != value) {
      it->second = value;
      ++recovered_;
    }
  }
  if (recovered_ > 0) what += "; " + std::to_string(recovered_) + " taken from the previous copy";
  logLine("settings", what + "; the original " + setAside());
  changed_ = true;  // the next flush writes a whole file again
}

void SettingsStore::recoverWithoutFile() {
  // No file, but copies of one: the store was damaged (a file deleted, a start
  // killed mid-repair), not new. The previous copy first, then what the
  // set-aside copies still hold, newest first.
  std::string text;
  size_t fromPrevious = 0, fromAside = 0;
  if (readWhole(previousCopy(file_), text) == FileRead::Read) {
    Parsed previous = parseFile(text);
    values_ = std::move(previous.values);
    kept_ = std::move(previous.kept);
    header_ = std::move(previous.header);
    fromPrevious = values_.size();
  }
  for (const auto& [n, copy] : setAsideCopies(file_)) {
    if (readWhole(copy, text) != FileRead::Read) continue;
    for (const auto& [key, value] : parseFile(text).values) fromAside += values_.emplace(key, value).second;
  }
  if (values_.empty()) return;  // a first run
  readFile_ = true;
  recovered_ = values_.size();
  changed_ = true;
  logLine("settings", "settings file " + file_.string() + " is missing; took " +
                          std::to_string(fromPrevious) + " entries from the previous copy and " +
                          std::to_string(fromAside) + " from set-aside copies");
}

void SettingsStore::recoverUnreadable(int code) {
  // A file that is there but cannot be read holds progress that must not be
  // written over. The previous copy stands in for it when it reads, once the
  // file has a second name; otherwise the game goes on without saving.
  unreadable_ = true;
  std::string what = "cannot read " + file_.string() + " (" + std::strerror(code) + ")";
  std::string text;
  if (readWhole(previousCopy(file_), text) == FileRead::Read) {
    Parsed previous = parseFile(text);
    const std::string aside = setAside();
    if (aside.rfind("was kept", 0) == 0) {
      values_ = std::move(previous.values);
      kept_ = std::move(previous.kept);
      header_ = std::move(previous.header);
      readFile_ = true;
      recovered_ = values_.size();
      changed_ = true;
      unreadable_ = false;
      logLine("settings", what + "; took " + std::to_string(recovered_) +
                              " entries from the previous copy; the original " + aside);
      return;
    }
    what += "; the original " + aside;
  }
  logLine("settings", what + "; playing on without saving, so as not to write over it");
}

void SettingsStore::reportWriterFailures() {
  if (!writer_) return;
  for (const std::string& failure : writer_->takeFailures()) {
    // A disk that stays full fails every retry the same way: one line for it.
    if (failure != lastFailure_)
      logLine("settings", "could not save " + file_.string() + " (" + failure + ")");
    lastFailure_ = failure;
    changed_ = true;  // the next flush tries again
  }
  if (!lastFailure_.empty() && writer_->failingWith() == 0) {
    logLine("settings", "saving " + file_.string() + " works again");
    lastFailure_.clear();
  }
}

void SettingsStore::flush() {
  ++flushes_;
  if (batches_ > 0) {
    flushInBatch_ = true;
    return;
  }
  write();
}

void SettingsStore::retry() {
  if (batches_ == 0 && writer_ && writer_->failingWith() != 0) write();
}

void SettingsStore::write() {
  reportWriterFailures();
  if (!changed_) return;  // the file already holds this, or is about to
  changed_ = false;
  ++writes_;
  if (memoryOnly_ || unreadable_) return;
  if (!writer_) {
    writer_ = std::make_unique<FileWriter>(file_, previousCopy(file_));
    if (keepNoPrevious_) writer_->keepNoPreviousUntilWritten();
  }
  writer_->submit(serialize(values_, kept_, header_), flushes_);
}

SettingsStore::SaveProblem SettingsStore::saveProblem() {
  if (unreadable_) return SaveProblem::Unreadable;
  if (!writer_) return SaveProblem::None;
  switch (writer_->failingWith()) {
    case 0:
      return SaveProblem::None;
    case EACCES:
    case EPERM:
    case EROFS:
      return SaveProblem::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file size limit, as good as a full disk
      return SaveProblem::DiskFull;
    case EISDIR:
    case ENOTDIR:
    case ENOTEMPTY:
    case EEXIST:
      return SaveProblem::NotAFile;
    default:
      return SaveProblem::Other;
  }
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
