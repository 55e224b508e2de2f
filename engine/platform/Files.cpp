#include "engine/platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

namespace {

std::filesystem::path& root() {
  static std::filesystem::path path = "assets";
  return path;
}

}  // namespace

void setAssetsRoot(std::filesystem::path path) {
  root() = std::move(path);
}

const std::filesystem::path& assetsRoot() {
  return root();
}

std::filesystem::path assetPath(const std::string& name) {
  return root() / name;
}

bool assetExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(assetPath(name), ec);
}

std::string readAssetText(const std::string& name) {
  if (name.empty() || !assetExists(name)) return {};
  std::ifstream in(assetPath(name), std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {};
  return std::move(text).str();
}

namespace {

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress and no reason: call it a full disk
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// `to` made a whole copy of `from` (written, synced and closed), or false.
bool copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return false;
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, bytes.str()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

std::function<void(const std::filesystem::path&)>& fileReplacedHook() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

}  // namespace

void setFileReplacedHook(std::function<void(const std::filesystem::path&)> hook) {
  fileReplacedHook() = std::move(hook);
}

bool replaceFile(const std::filesystem::path& file, const std::string& data, std::string* error,
                 const std::filesystem::path& previous) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";

  std::filesystem::path temp = file;
  temp += ".tmp";
  auto fail = [&](const char* step, int code) {
    if (error) *error = std::string(step) + ": " + std::strerror(code);
    ::unlink(temp.c_str());
    return false;
  };

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = std::string("open: ") + std::strerror(errno);
    return false;
  }
  if (!writeAll(fd, data)) {
    const int code = errno;
    ::close(fd);
    return fail("write", code);
  }
  if (::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    return fail("fsync", code);
  }
  if (::close(fd) != 0) return fail("close", errno);

  if (!previous.empty()) {
    // The old file under its second name: a link beside it, then renamed into
    // place, so that name too always holds a whole file. A file system without
    // hard links (the browser's in-memory one) gets a whole copy instead; one
    // that cannot take even that keeps no earlier copy.
    std::filesystem::path link = previous;
    link += ".tmp";
    ::unlink(link.c_str());
    bool kept = ::link(file.c_str(), link.c_str()) == 0;
    if (!kept && errno != ENOENT) kept = copyWhole(file, link);
    if (!kept || ::rename(link.c_str(), previous.c_str()) != 0) ::unlink(link.c_str());
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename", errno);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (fileReplacedHook()) fileReplacedHook()(file);
  return true;
}

}  // namespace eng
