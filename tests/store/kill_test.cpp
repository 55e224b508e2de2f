// A process killed at any instant while it flushes leaves the last or the
// one-before-last flushed state, never anything else.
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
  int32_t lastReported = 0;
  int reports = 0;
};

// Reads whole 4-byte reports until the pipe is closed.
void drain(int fd, ChildRun& run) {
  int32_t n;
  while (true) {
    ssize_t got = ::read(fd, &n, sizeof n);
    if (got < 0 && errno == EINTR) continue;
    if (got != sizeof n) return;
    run.lastReported = n;
    ++run.reports;
  }
}

TEST(SettingsKill, EveryReloadHoldsTheLastOrTheOneBeforeLastFlush) {
  fs::path dir = fs::temp_directory_path() / ("crateloft-kill-" + std::to_string(::getpid()));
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
      ::execl(STORE_KILL_CHILD, STORE_KILL_CHILD, file.c_str(), "3", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);

    // Wait for the first completed flush, so that the kill lands in the loop.
    ChildRun run;
    pollfd wait{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 10000), 1) << "the child never flushed";
    int32_t first;
    ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
    ASSERT_EQ(first, expected + 1);
    run.lastReported = first;
    run.reports = 1;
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
    int32_t held = reloaded.getInt("counter", -1);
    ASSERT_TRUE(held == run.lastReported || held == run.lastReported + 1)
        << "kill " << kill << ": holds " << held << ", last reported " << run.lastReported;
    ASSERT_TRUE(killtest::holds(reloaded, held)) << "kill " << kill << ": a mixed state";
    ahead += held == run.lastReported + 1;
    expected = held;
  }
  eng::setLogSink(nullptr);
  EXPECT_TRUE(logged.empty()) << logged.front();
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
  }
  std::cout << kKills << " kills, " << flushes << " reported flushes, " << ahead
            << " reloads found a flush the child had not reported yet\n";
  fs::remove_all(dir);
}

}  // namespace
