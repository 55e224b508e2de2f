/*
 * Saves the successive contents of one file on a background thread. With threads, submit leaves
 * the newest text in a single slot, run takes it out, and writeOne passes it to replaceFile with
 * the mutex released, then records the outcome for the query methods. Without threads, submit
 * calls writeOne directly.
 */
#include "engine/platform/FileWriter.h"

#include <cerrno>
#include <system_error>

#include "engine/platform/Files.h"
#include "engine/platform/Threads.h"

namespace eng {

FileWriter::FileWriter(std::filesystem::path file, std::filesystem::path previous)
    : file_(std::move(file)), previous_(std::move(previous)) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();  // what was handed over is written first
}

void FileWriter::submit(std::string data, size_t serial) {
#if ENG_THREADS
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Overwrites a content not yet taken: while 1 is being written, submitting 2 and then 3 writes
    // only 3, and lastWritten goes from 1 to 3.
    pending_ = std::move(data);
    pendingSerial_ = serial;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
#else
  writeOne(data, serial);
#endif
}

void FileWriter::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

size_t FileWriter::lastWritten() {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

std::vector<std::string> FileWriter::takeFailures() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(failures_);
}

int FileWriter::failingWith() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failingWith_;
}

void FileWriter::keepNoPreviousUntilWritten() {
  std::lock_guard<std::mutex> lock(mutex_);
  keepPrevious_ = false;
}

void FileWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) return;  // stopping, and everything is written
    std::string data = std::move(*pending_);
    const size_t serial = pendingSerial_;
    pending_.reset();
    // Set under the same lock that empties the slot, so wait never sees both clear while a write
    // is about to start.
    busy_ = true;
    // writeOne locks this mutex itself, and a std::mutex cannot be locked twice by one thread.
    lock.unlock();
    writeOne(data, serial);
    lock.lock();
  }
}

void FileWriter::writeOne(const std::string& data, size_t serial) {
  bool keepPrevious = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    keepPrevious = keepPrevious_;
  }
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const bool ok = replaceFile(file_, data, &error, keepPrevious ? previous_ : std::filesystem::path());
  // EIO stands in when errno is 0, so a failure is never recorded as the 0 that means success.
  const int code = ok ? 0 : (errno != 0 ? errno : EIO);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = false;
    failingWith_ = code;
    if (ok) {
      written_ = serial;
      keepPrevious_ = true;
    } else {
      failures_.push_back(error);
    }
  }
  idle_.notify_all();
}

}  // namespace eng
