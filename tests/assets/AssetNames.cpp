/*
 * Reads picture names and sizes from three sources: the rows of a tab-separated manifest, string
 * literals in C++ source text, and the header bytes of PNG or JPEG files. Literals found by the
 * scanner can be passed on to the expander, which turns a numbered pattern into concrete names
 * using a fixed table of ranges. The functions work on text or bytes already in memory, apart from
 * two small file readers, and share no state that changes.
 */
#include "AssetNames.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace assets {

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) cells.push_back(cell);
  // getline yields no cell after a final tab, so a row with empty notes such as "a.png\t10\t20\t"
  // would come out with three cells instead of four.
  if (!line.empty() && line.back() == '\t') cells.emplace_back();
  return cells;
}

bool parsePositive(const std::string& s, int& out) {
  // Six digits at most keep stoi from overflowing. Signs and spaces fail the digit check, and zero
  // is refused at the end.
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoi(s);
  return out > 0;
}

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// The numbers each printf-style picture pattern of the game is formatted with.
const std::map<std::string, std::vector<int>>& patternRanges() {
  // Keys are written with %i only, since expandPictureName rewrites %d before looking here. A
  // pattern without a row is reported as unknown.
  static const std::map<std::string, std::vector<int>> ranges = {
      {"items/%i.jpeg", range(1, 1080)},
      {"itemsBig/%i.png", range(1, 105)},
      {"boxes/box_%i.png", range(1, 68)},
      {"opponent_%i.png", range(1, 6)},
      {"specials/tier%i.png", {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34}},
      {"specials/tier%i_gray.png", {11, 12, 13, 14, 21, 22, 23, 24}},
  };
  return ranges;
}

}  // namespace

std::vector<ManifestEntry> parseManifest(const std::string& text,
                                         std::vector<std::string>& errors) {
  std::vector<ManifestEntry> entries;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank lines are counted too, so the numbers in the errors match the text. The first line is
    // used up as the header even when it is wrong.
    ++lineNo;
    if (lineNo == 1) {
      if (line != "name\twidth\theight\tnotes")
        errors.push_back("line 1: header must be name, width, height, notes");
      continue;
    }
    if (line.empty()) continue;
    auto cells = splitTabs(line);
    ManifestEntry e;
    if (cells.size() != 4) {
      errors.push_back("line " + std::to_string(lineNo) + ": expected 4 tab-separated columns");
      continue;
    }
    if (cells[0].empty() || !parsePositive(cells[1], e.width) ||
        !parsePositive(cells[2], e.height)) {
      errors.push_back("line " + std::to_string(lineNo) + ": bad name or size");
      continue;
    }
    e.name = cells[0];
    e.notes = cells[3];
    entries.push_back(e);
  }
  return entries;
}

std::vector<std::string> pictureLiterals(const std::string& source) {
  std::vector<std::string> names;
  size_t i = 0;
  while ((i = source.find('"', i)) != std::string::npos) {
    // A literal runs to the next unescaped quote on the same line.
    size_t end = i + 1;
    bool escaped = false;
    while (end < source.size() && source[end] != '\n' && (escaped || source[end] != '"')) {
      // A backslash escapes the next character unless it is itself escaped, so after two
      // backslashes a quote still closes the literal.
      escaped = !escaped && source[end] == '\\';
      ++end;
    }
    if (end >= source.size() || source[end] != '"') {
      // No closing quote on this line: the search resumes at the line's end, so a stray quote
      // cannot swallow the lines after it.
      i = end;
      continue;
    }
    std::string text = source.substr(i + 1, end - i - 1);
    i = end + 1;
    if (text.find('\\') != std::string::npos || text.find('"') != std::string::npos) continue;
    bool picture = text.ends_with(".png") || text.ends_with(".jpg") || text.ends_with(".jpeg");
    // Reading the first character needs no empty check, because a text with one of these endings
    // has at least four characters.
    if (picture && text.front() != '.')
      names.push_back(text);  // ".png" alone is an extension, not a name
  }
  return names;
}

std::vector<std::string> expandPictureName(const std::string& literal, bool& unknown) {
  unknown = false;
  if (literal.find('%') == std::string::npos) return {literal};
  // %d and %i format the same way; flags and widths do not occur in picture names.
  std::string pattern = literal;
  // Makes "opponent_%d.png" match the table's "opponent_%i.png".
  for (size_t at = pattern.find("%d"); at != std::string::npos; at = pattern.find("%d", at))
    pattern[at + 1] = 'i';
  auto found = patternRanges().find(pattern);
  if (found == patternRanges().end()) {
    unknown = true;
    return {};
  }
  std::vector<std::string> names;
  // Each table pattern holds one placeholder, so replacing the first is enough: "items/%i.jpeg"
  // with 7 gives "items/7.jpeg".
  auto at = pattern.find("%i");
  for (int n : found->second)
    names.push_back(pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2));
  return names;
}

std::optional<std::pair<int, int>> imageSize(const std::vector<std::uint8_t>& b) {
  // Both formats store numbers with the high byte first: the bytes 0x01 0x2c give 256 + 44 = 300.
  auto be16 = [&](size_t i) { return (b[i] << 8) | b[i + 1]; };
  auto be32 = [&](size_t i) {
    return (b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3];
  };
  static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // After the 8-byte signature come a 4-byte length and the chunk type at 12. IHDR must be the
  // first chunk, with width at 16 and height at 20, so 24 bytes are enough.
  if (b.size() >= 24 && std::equal(png, png + 8, b.begin()) &&
      std::string(b.begin() + 12, b.begin() + 16) == "IHDR")
    return std::make_pair(be32(16), be32(20));
  if (b.size() >= 4 && b[0] == 0xff && b[1] == 0xd8) {
    size_t i = 2;
    // Walks the JPEG segments from just after the start marker until a frame header turns up.
    // Running out of bytes first gives nothing.
    while (i + 4 <= b.size()) {
      if (b[i] != 0xff) return std::nullopt;
      std::uint8_t marker = b[i + 1];
      // Extra 0xff bytes may pad the space before a marker, so the walk moves one byte and looks
      // again.
      if (marker == 0xff) {
        ++i;
        continue;
      }
      size_t len = be16(i + 2);
      // Frame headers use the markers 0xc0 to 0xcf, except three in that range that mean something
      // else, such as 0xc4 for Huffman tables.
      bool sof =
          marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
      if (sof) {
        if (i + 9 > b.size()) return std::nullopt;
        // Height is stored at offset 5 and width at 7, so the reads are swapped to return width
        // first.
        return std::make_pair(be16(i + 7), be16(i + 5));
      }
      // The length counts its own two bytes but not the marker's. A segment at 2 with length 16
      // therefore leads to 20, and a length below 2 is invalid.
      if (len < 2) return std::nullopt;
      i += 2 + len;
    }
  }
  return std::nullopt;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path) {
  // Binary mode keeps line endings exactly as they are stored.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace assets
