#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/platform/Platform.h"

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
  // The error code overload makes a failed lookup give false instead of throwing.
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

// write() may take only part of the data, so this loops over the rest: if 4096 of 10000 bytes go
// out, p moves on by 4096 and 5904 remain. On false, errno holds the reason.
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

namespace {

// Where a write to `file` must land: the file a symbolic link names (followed
// link by link, relative to each link's folder), or `file` itself. A target
// that exists and is not a regular file (a device, a folder, a socket) is not
// ours to replace: false, with `error` set.
bool resolveTarget(const std::filesystem::path& file, std::filesystem::path& target,
                   std::string& error) {
  target = file;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;  // a new file, or a link to one still to be made
      error = std::string("stat: ") + std::strerror(errno);
      return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) {
      errno = EISDIR;  // the nearest reason the rest of the game knows
      error = "not a regular file: " + target.string();
      return false;
    }
    if (hops >= 40) {
      errno = ELOOP;
      error = std::string("follow links: ") + std::strerror(errno);
      return false;
    }
    std::vector<char> name(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(target.c_str(), name.data(), name.size());
    if (n < 0 || static_cast<size_t>(n) >= name.size()) {
      if (n >= 0) errno = ENAMETOOLONG;
      error = std::string("readlink: ") + std::strerror(errno);
      return false;
    }
    const std::filesystem::path next(std::string(name.data(), static_cast<size_t>(n)));
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

}  // namespace

bool replaceFile(const std::filesystem::path& file, const std::string& data, std::string* error,
                 const std::filesystem::path& previous) {
  std::string why;
  std::filesystem::path target;
  if (!resolveTarget(file, target, why)) {
    const int code = errno;
    if (error) *error = why;
    errno = code;
    return false;
  }
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  std::filesystem::path temp = target;
  temp += ".tmp";
  auto fail = [&](const char* step, int code) {
    if (error) *error = std::string(step) + ": " + std::strerror(code);
    ::unlink(temp.c_str());
    errno = code;
    return false;
  };

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    const int code = errno;
    if (error) *error = std::string("open: ") + std::strerror(code);
    errno = code;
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
    // hard links (the browser's in-memory one) gets a whole copy instead. When
    // it cannot be kept the new file is still written, and the reason is logged.
    std::filesystem::path link = previous;
    link += ".tmp";
    ::unlink(link.c_str());
    bool kept = ::link(target.c_str(), link.c_str()) == 0;
    if (!kept) {
      const int code = errno;
      if (code != ENOENT) {  // no old file: nothing to keep
        kept = copyWhole(target, link);
        if (!kept) {
          ::unlink(link.c_str());
          logLine("files", "cannot keep " + previous.string() + " (link: " + std::strerror(code) +
                               ")");
        }
      }
    }
    if (kept && ::rename(link.c_str(), previous.c_str()) != 0) {
      logLine("files",
              "cannot keep " + previous.string() + " (rename: " + std::strerror(errno) + ")");
      ::unlink(link.c_str());
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", errno);
  // The new name is on disk only once the folder is.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    logLine("files", "cannot sync the folder " + folder.string() + " after writing " +
                         target.filename().string() + " (" + std::strerror(errno) + ")");
  }
  if (dir >= 0) ::close(dir);
  if (fileReplacedHook()) fileReplacedHook()(file);
  return true;
}

std::unique_ptr<FolderLock> FolderLock::take(const std::filesystem::path& folder,
                                             bool* heldElsewhere, std::string* error) {
  if (heldElsewhere) *heldElsewhere = false;
  // The folder itself is locked, so taking the lock writes nothing in it.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::string("open: ") + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    ::close(fd);
    if (heldElsewhere) *heldElsewhere = code == EWOULDBLOCK;
    if (error) *error = std::string("lock: ") + std::strerror(code);
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
  ::close(fd_);
}

}  // namespace eng
