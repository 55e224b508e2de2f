#pragma once
// Asset files, read by bare name relative to the assets folder; and the one way
// the game replaces a file of its own on disk.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace eng {

void setAssetsRoot(std::filesystem::path root);
const std::filesystem::path& assetsRoot();
std::filesystem::path assetPath(const std::string& name);
bool assetExists(const std::string& name);
// The whole file as text (bytes untouched); a missing or unreadable file gives "".
std::string readAssetText(const std::string& name);

// Replaces `file` with `data` so that a crash or a full disk at any instant leaves
// either the old file or the whole new one. The data goes to "<file>.tmp" first;
// every write, the fsync and the close are checked before the rename, and the
// folder (which must exist) is synced after it. On failure the old file stays as it was, the
// temporary is removed, errno holds the reason and `error` (when given) names the
// step and the reason.
// When `previous` is given and `file` exists, the old file is kept under that
// name too (a hard link, made only once the new data is safely on disk).
// A `file` that is a symbolic link is written through: the file it names is
// replaced, in that file's folder. A `file` that exists and is not a regular
// file (a device, a folder, a socket) is refused and left alone. A previous
// copy that cannot be kept and a folder that cannot be synced are logged; the
// new file is in place all the same.
bool replaceFile(const std::filesystem::path& file, const std::string& data,
                 std::string* error = nullptr, const std::filesystem::path& previous = {});

// Called with the file after each replaceFile that succeeded, on the thread
// that wrote it: a host whose files live in memory until it copies them to
// lasting storage (the browser's) starts the copy there. Set before any write.
void setFileReplacedHook(std::function<void(const std::filesystem::path&)> hook);

// A lock on a folder, held while this lives: a second taker, in this process
// or another, is refused until it goes (or the holder's process ends).
class FolderLock {
 public:
  // Null when the lock cannot be had; `heldElsewhere` tells a folder another
  // holder has locked from one that cannot be opened, and `error` says why.
  static std::unique_ptr<FolderLock> take(const std::filesystem::path& folder,
                                          bool* heldElsewhere = nullptr,
                                          std::string* error = nullptr);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace eng
