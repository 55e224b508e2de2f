// A process killed at any instant while it flushes leaves a whole state it
// flushed: with flushes that wait for the disk, the last or the one before it;
// with flushes handed to the writer, one no older than the last write the
// writer had finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "KillState.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

struct ChildRun {
  int32_t lastReported = 0;  // the last flush the child had asked for
  int32_t lastOnDisk = 0;    // the last state the writer had finished by then
  int reports = 0;
};

bool readReport(int fd, ChildRun& run) {
  int32_t got[2];
  ssize_t n;
  do {
    n = ::read(fd, got, sizeof got);
  } while (n < 0 && errno == EINTR);
  if (n != sizeof got) return false;
  run.lastReported = got[0];
  run.lastOnDisk = got[1];
  ++run.reports;
  return true;
}

// Reads whole reports until the pipe is closed.
void drain(int fd, ChildRun& run) {
  while (readReport(fd, run)) {
  }
}

class SettingsKill : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsKill, EveryReloadHoldsAWholeFlushedStateNoOlderThanTheLastWritten) {
  const bool waits = std::string(GetParam()) == "wait";
  fs::path dir = fs::temp_directory_path() /
                 ("crateloft-kill-" + std::to_string(::getpid()) + "-" + GetParam());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "settings";

  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string&, const std::string& m) { logged.push_back(m); });

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pause(0, 4000);  // microseconds after the first flush
  constexpr int kKills = 220;
  int32_t expected = 0;  // the state the store held before this run
  int ahead = 0;         // reloads that found the flush the child had not reported yet
  int64_t flushes = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (fds[1] == 3) {
        ::fcntl(3, F_SETFD, 0);
      } else {
        ::dup2(fds[1], 3);
      }
      ::execl(STORE_KILL_CHILD, STORE_KILL_CHILD, file.c_str(), "3", GetParam(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);

    // Wait for the first completed flush, so that the kill lands in the loop.
    ChildRun run;
    pollfd wait{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 10000), 1) << "the child never flushed";
    ASSERT_TRUE(readReport(fds[0], run));
    ASSERT_EQ(run.lastReported, expected + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    drain(fds[0], run);
    ::close(fds[0]);
    flushes += run.reports;

    eng::SettingsStore reloaded(file);
    ASSERT_EQ(reloaded.damagedEntriesOnLoad(), 0u) << "kill " << kill;
    // Killed before the writer's first write: no file yet, the state before any flush.
    const bool none = expected == 0 && !fs::exists(file);
    int32_t held = none ? 0 : reloaded.getInt("counter", -1);
    ASSERT_TRUE(none || killtest::holds(reloaded, held)) << "kill " << kill << ": a mixed state";
    // Never ahead of what was asked (the flush after the last report at most),
    // never behind what was already written.
    ASSERT_LE(held, run.lastReported + 1) << "kill " << kill;
    if (waits) {
      ASSERT_EQ(run.lastOnDisk, run.lastReported) << "kill " << kill;
      ASSERT_GE(held, run.lastReported)
          << "kill " << kill << ": holds " << held << ", last reported " << run.lastReported;
    } else {
      ASSERT_GE(held, run.lastOnDisk)
          << "kill " << kill << ": holds " << held << ", already written " << run.lastOnDisk;
      ASSERT_GE(held, expected) << "kill " << kill << ": went back";
    }
    // The earlier copy is whole too, and not newer than the file.
    const fs::path previous = eng::SettingsStore::previousCopy(file);
    if (fs::exists(previous)) {
      eng::SettingsStore earlier(previous);
      ASSERT_EQ(earlier.damagedEntriesOnLoad(), 0u) << "kill " << kill;
      const int32_t was = earlier.getInt("counter", -1);
      ASSERT_TRUE(killtest::holds(earlier, was) && was <= held) << "kill " << kill << ": " << was;
    }
    ahead += held == run.lastReported + 1;
    expected = held;
  }
  eng::setLogSink(nullptr);
  EXPECT_TRUE(logged.empty()) << logged.front();
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
  }
  std::cout << GetParam() << ": " << kKills << " kills, " << flushes << " reported flushes, "
            << ahead << " reloads found a flush the child had not reported yet\n";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Flushes, SettingsKill, ::testing::Values("wait", "async"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
