// What replaceFile asks of the disk, and in which order: the new data is
// synced to its temporary file before the rename makes it the file, and the
// folder after it. This program's own fsync, fdatasync and rename stand in
// front of the C library's and note each call while a test listens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Files.h"

namespace {

std::atomic<bool> listening{false};
std::mutex noted;
std::vector<std::string> calls;

void note(const std::string& call) {
  if (!listening) return;
  std::lock_guard<std::mutex> lock(noted);
  calls.push_back(call);
}

std::string pathOf(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "?";
}

}  // namespace

extern "C" int fsync(int fd) {
  note("sync " + pathOf(fd));
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
  note("sync " + pathOf(fd));
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

extern "C" int rename(const char* from, const char* to) {
  note(std::string("rename ") + from + " -> " + to);
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

TEST(ReplaceFile, SyncsTheNewDataBeforeTheRenameAndTheFolderAfterIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::canonical(fs::temp_directory_path()) /
                       ("crateloft-sync-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "settings";
  {
    std::lock_guard<std::mutex> lock(noted);
    calls.clear();
  }
  listening = true;
  const bool replaced = eng::replaceFile(file, "i 500 money\n");
  listening = false;
  ASSERT_TRUE(replaced);

  const std::string temp = file.string() + ".tmp";
  const std::vector<std::string> seen = calls;
  auto at = [&](const std::string& call) {
    return std::find(seen.begin(), seen.end(), call) - seen.begin();
  };
  const auto size = static_cast<std::ptrdiff_t>(seen.size());
  const auto syncTemp = at("sync " + temp);
  const auto renamed = at("rename " + temp + " -> " + file.string());
  const auto syncFolder = at("sync " + dir.string());
  ASSERT_LT(renamed, size) << "the new file is renamed into place";
  EXPECT_LT(syncTemp, renamed) << "the data is on disk before it becomes the file";
  EXPECT_LT(syncFolder, size) << "the folder is synced";
  EXPECT_GT(syncFolder, renamed) << "and after the rename";
  fs::remove_all(dir);
}
