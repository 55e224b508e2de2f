#pragma once
// One file's successive contents, written on a thread of its own so that the
// thread that asks never waits for the disk. Each content goes through
// replaceFile (whole or not at all), one at a time and in order; contents that
// arrive while a write is under way are merged into the newest one, which is
// all that matters.
//
// The caller hands over whole texts under a lock; the thread takes the newest,
// writes it with the lock released, and notes it done. Nothing else is shared.
// Where the build has no threads (engine/platform/Threads.h) each content is
// written by submit itself, before it returns.
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class FileWriter {
 public:
  // `previous`: where each write keeps the file it replaces (none when empty).
  // The folder of `file` is created when missing.
  explicit FileWriter(std::filesystem::path file, std::filesystem::path previous = {});
  // Writes what was handed over, then stops the thread.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Replaces any content still waiting. `serial` names it for lastWritten.
  void submit(std::string data, size_t serial = 0);
  // Until nothing is waiting and nothing is being written.
  void wait();
  // The serial of the last content that reached the disk (0 before any).
  size_t lastWritten();
  // Why writes failed since the last call (step and reason, one each).
  std::vector<std::string> takeFailures();
  // The reason (an errno value) the last write failed; 0 once one succeeds.
  int failingWith();
  // The file now on disk is not worth keeping as the previous copy (it is
  // damaged): until a write succeeds, none replaces the previous copy.
  void keepNoPreviousUntilWritten();

 private:
  void run();
  // Writes one content and notes the outcome (takes the lock itself).
  void writeOne(const std::string& data, size_t serial);

  const std::filesystem::path file_;
  const std::filesystem::path previous_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a content or the stop arrived
  std::condition_variable idle_;  // a write finished
  std::optional<std::string> pending_;
  size_t pendingSerial_ = 0;
  size_t written_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::vector<std::string> failures_;
  int failingWith_ = 0;
  bool keepPrevious_ = true;
  std::thread thread_;  // started by the first submit
};

}  // namespace eng
