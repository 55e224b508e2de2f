#include "hosts/desktop/WindowPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "hosts/desktop/Report.h"

namespace desktop {

namespace {

constexpr const char* kFirstLine = "crateloft window 1";
constexpr int kMaxSide = 16384;          // larger than any screen we open a window on
constexpr int kMaxCoordinate = 1 << 20;  // screens side by side still fit
constexpr size_t kMaxFileBytes = 4096;

bool readInt(const std::string& text, int low, int high, int& out) {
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

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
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
  if (!in && !in.eof()) {
    complain(file, "cannot be read");
    return std::nullopt;
  }
  auto place = parseWindowPlace(text.str());
  if (!place) complain(file, "damaged or not a window file");
  return place;
}

bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  const std::string data = formatWindowPlace(place);
  auto fail = [&](const char* step) {
    report("could not save the window file %s (%s: %s)", file.c_str(), step, std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  if (!writeAll(fd, data)) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("write");
  }
  if (::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("fsync");
  }
  if (::close(fd) != 0) return fail("close");
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename");
  return true;
}

}  // namespace desktop
