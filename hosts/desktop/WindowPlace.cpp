/*
 * Turns a window place into a short text and back, keeps that text in a file, and fits a
 * remembered place to the displays connected now. Reading checks the file's size first, then
 * parseWindowPlace takes the text whole or refuses it, so a partly read place is not returned.
 * fitWindowPlace touches no file and works only on the values it is given. The functions share no
 * state beyond the constants below.
 */
#include "hosts/desktop/WindowPlace.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/Files.h"
#include "hosts/desktop/Report.h"

namespace desktop {

namespace {

// Compared exactly when reading: after a change here, files written earlier are refused as
// damaged.
constexpr const char* kFirstLine = "crateloft window 1";
constexpr int kMaxSide = 16384;          // larger than any screen we open a window on
constexpr int kMaxCoordinate = 1 << 20;  // screens side by side still fit
constexpr size_t kMaxFileBytes = 4096;

bool readInt(const std::string& text, int low, int high, int& out) {
  // Eight characters hold the longest value allowed, -1048576, and keep v below 100 million, so it
  // cannot overflow even a 32-bit long.
  if (text.empty() || text.size() > 8) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (text[0] == '-') v = -v;
  if (v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

void complain(const std::filesystem::path& file, const std::string& why) {
  report("ignoring the window file %s (%s)", file.c_str(), why.c_str());
}

}  // namespace

std::filesystem::path windowPlaceFile(const std::filesystem::path& settingsFile) {
  return settingsFile.parent_path() / "window";
}

std::string formatWindowPlace(const WindowPlace& p) {
  std::ostringstream out;
  out << kFirstLine << "\n"
      << "x " << p.x << "\n"
      << "y " << p.y << "\n"
      << "width " << p.width << "\n"
      << "height " << p.height << "\n"
      << "fullscreen " << (p.fullscreen ? 1 : 0) << "\n";
  return out.str();
}

std::optional<WindowPlace> parseWindowPlace(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  WindowPlace p;
  struct Field {
    const char* name;
    int low, high;
    int* value;
    bool seen = false;
  };
  int fullscreen = 0;
  // The names must match those formatWindowPlace writes. Each entry points at the variable it
  // fills; fullscreen goes through an int because readInt writes only ints.
  Field fields[] = {{"x", -kMaxCoordinate, kMaxCoordinate, &p.x},
                    {"y", -kMaxCoordinate, kMaxCoordinate, &p.y},
                    {"width", 1, kMaxSide, &p.width},
                    {"height", 1, kMaxSide, &p.height},
                    {"fullscreen", 0, 1, &fullscreen}};
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::string name = line.substr(0, space), value = line.substr(space + 1);
    Field* field = nullptr;
    for (Field& f : fields)
      if (name == f.name) field = &f;
    // An unknown name, a second line for the same name or a value out of range refuses the whole
    // text. The order of the lines does not matter.
    if (!field || field->seen || !readInt(value, field->low, field->high, *field->value))
      return std::nullopt;
    field->seen = true;
  }
  for (const Field& f : fields)
    if (!f.seen) return std::nullopt;
  p.fullscreen = fullscreen == 1;
  return p;
}

std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) {
    complain(file, ec ? ec.message() : "too large to be one");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // This catches a file that would not open. An empty file leaves the stream good and is refused
  // by parseWindowPlace instead.
  if (!in && !in.eof()) {
    complain(file, "cannot be read");
    return std::nullopt;
  }
  auto place = parseWindowPlace(text.str());
  if (!place) complain(file, "damaged or not a window file");
  return place;
}

bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
  std::string error;
  if (eng::replaceFile(file, formatWindowPlace(place), &error)) return true;
  report("could not save the window file %s (%s)", file.c_str(), error.c_str());
  return false;
}

std::optional<WindowPlace> fitWindowPlace(const WindowPlace& remembered,
                                          const std::vector<ScreenArea>& usable) {
  if (remembered.width < kMinWindowWidth || remembered.height < kMinWindowHeight) return std::nullopt;
  // The display that holds the largest piece of the window.
  const ScreenArea* best = nullptr;
  long long bestOverlap = 0;
  for (const ScreenArea& area : usable) {
    const long long left = std::max<long long>(remembered.x, area.x);
    const long long top = std::max<long long>(remembered.y, area.y);
    const long long right =
        std::min<long long>(static_cast<long long>(remembered.x) + remembered.width,
                            static_cast<long long>(area.x) + area.width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(remembered.y) + remembered.height,
                            static_cast<long long>(area.y) + area.height);
    const long long overlap = right > left && bottom > top ? (right - left) * (bottom - top) : 0;
    // Displays of 1920x1080 at x 0 and x 1920, and a 400x300 window at x 1800, y 0: the overlaps
    // are 120 * 300 = 36000 and 280 * 300 = 84000, so the second wins. On a tie the first listed
    // stays; with no overlap at all, best stays null.
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = &area;
    }
  }
  if (!best || best->width < kMinWindowWidth || best->height < kMinWindowHeight) return std::nullopt;
  WindowPlace fitted = remembered;
  fitted.width = std::min(fitted.width, best->width);
  fitted.height = std::min(fitted.height, best->height);
  // The size must be cut first: std::clamp needs its low bound no greater than its high one. In
  // the example above x is held between 1920 and 3440, so 1800 becomes 1920.
  fitted.x = std::clamp(fitted.x, best->x, best->x + best->width - fitted.width);
  fitted.y = std::clamp(fitted.y, best->y, best->y + best->height - fitted.height);
  return fitted;
}

}  // namespace desktop
