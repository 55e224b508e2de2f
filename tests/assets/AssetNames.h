// Reading the picture manifest and the picture names the game's code uses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assets {

struct ManifestEntry {
  std::string name;
  int width = 0;
  int height = 0;
  std::string notes;
};

// Parses the manifest text (header "name width height notes", tab separated).
// Malformed lines are reported in `errors` as "line N: why" and skipped.
std::vector<ManifestEntry> parseManifest(const std::string& text, std::vector<std::string>& errors);

// Every string literal in C++ source text that names a picture (.png, .jpg,
// .jpeg). Bare extensions such as ".png" are not names and are left out.
std::vector<std::string> pictureLiterals(const std::string& source);

// The concrete names a literal stands for. A printf-style pattern ("items/%i.jpeg")
// expands over the numbers the game uses with it; a pattern of unknown range
// gives no names and sets `unknown`.
std::vector<std::string> expandPictureName(const std::string& literal, bool& unknown);

// Width and height from a PNG or JPEG file's header; nothing when the bytes
// are neither or are cut short.
std::optional<std::pair<int, int>> imageSize(const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> readFile(const std::string& path);
std::string readText(const std::string& path);

}  // namespace assets
