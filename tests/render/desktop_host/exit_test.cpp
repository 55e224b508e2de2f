// The crateloft program ended the ways a desktop player ends it, in a real
// window on a virtual X screen with a window manager (Xvfb and openbox, keys
// and window moves through xdotool): Escape on the main menu, the window
// manager's close (Alt+F4), SIGTERM. Each keeps the window's size, place and
// fullscreen in the "window" file, and the next start opens the window there.
// Without a display: a scores file that cannot be written is reported at exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/desktop/WindowPlace.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
const fs::path kOut = fs::path(HOST_TEST_OUTPUT_DIR) / "exit";

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The environment with these entries set (NAME=value) and the unset ones gone.
std::vector<std::string> environment(const std::vector<std::string>& set,
                                     const std::vector<std::string>& unset = {}) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const auto& s : set) drop = drop || s.substr(0, s.find('=')) == name;
    for (const auto& u : unset) drop = drop || u == name;
    if (!drop) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
#if defined(__SANITIZE_ADDRESS__)
  out.emplace_back("ASAN_OPTIONS=detect_leaks=0");  // the GL driver's own allocations
#endif
  return out;
}

// Starts a program found on PATH (no shell); its stdout and stderr go to files
// when given, else nowhere. -1 when it cannot start.
pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& env,
            const fs::path& out = "/dev/null", const fs::path& err = "/dev/null") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit code of a program that ends within `patience`; nothing (and the
// program killed) when it does not.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience = 20s) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
  }
};

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
      ASSERT_TRUE(onPath(tool)) << tool << " is missing (tools/setup.sh installs it)";
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = kOut / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");

    // A screen of its own: tests run side by side, so each picks its display
    // from its process id (Xvfb's own search races between them), and the
    // next one when that is taken.
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
      std::string display = ":";
      display += std::to_string(300 + (getpid() + attempt * 7919) % 30000);
      xvfb_ = spawn({"Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                    environment({}), "/dev/null", dir_ / "xvfb.txt");
      ASSERT_GT(xvfb_, 0);
      bool ended = false;  // the display was taken
      const bool up = eventually(
          [&] {
            ended = waitpid(xvfb_, nullptr, WNOHANG) == xvfb_;
            return ended || spawnAndWait({"xprop", "-display", display, "-root"}) == 0;
          },
          10s);
      if (up && !ended) {
        display_ = display;
      } else {
        if (!ended) {
          kill(xvfb_, SIGKILL);
          waitpid(xvfb_, nullptr, 0);
        }
        xvfb_ = -1;
      }
    }
    ASSERT_FALSE(display_.empty()) << slurp(dir_ / "xvfb.txt");
    // The window manager is up once it has claimed the screen. On a loaded
    // machine that can take a while. Now and then, amid the whole suite, it
    // ends at once without a word; it is the test's stage, not what is tested,
    // so it is started again, a few times at most.
    std::string ends;  // how each earlier one ended
    bool claimed = false;
    for (int attempt = 0; attempt < 3 && !claimed; ++attempt) {
      openbox_ = spawn({"openbox"}, environment({"DISPLAY=" + display_}), "/dev/null",
                       dir_ / "openbox.txt");
      ASSERT_GT(openbox_, 0);
      int status = 0;
      bool ended = false;
      claimed = eventually(
          [&] {
            ended = waitpid(openbox_, &status, WNOHANG) == openbox_;
            return ended || tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
                                .find("window id") != std::string::npos;
          },
          60s);
      if (ended) {
        claimed = false;
        openbox_ = -1;  // reaped: nothing left to stop
        // appended piece by piece: GCC 12 in Release warns on "..." + a temporary
        ends += WIFSIGNALED(status) ? " signal " : " exit ";
        ends += std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        ends += " (";
        ends += slurp(dir_ / "openbox.txt");
        ends += ")";
      } else if (!claimed) {
        break;
      }
    }
    ASSERT_TRUE(claimed) << "openbox did not claim the screen; ended:" << ends << " "
                         << slurp(dir_ / "openbox.txt");
  }

  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    for (pid_t p : {openbox_, xvfb_}) {
      if (p <= 0) continue;
      kill(p, SIGTERM);
      if (!waitFor(p, 5s)) ADD_FAILURE() << "a helper did not end";
    }
  }

  // The exit code of a program run to its end (-1 when it cannot start or hangs).
  int spawnAndWait(std::vector<std::string> args) {
    const pid_t pid = spawn(std::move(args), environment({}));
    const auto code = pid < 0 ? std::nullopt : waitFor(pid, 10s);
    return code ? *code : -1;
  }

  // A tool's standard output, run on this display.
  std::string tool(std::vector<std::string> args) {
    const fs::path out = dir_ / "tool.txt";
    const pid_t pid = spawn(std::move(args), environment({"DISPLAY=" + display_}), out);
    if (pid < 0 || waitFor(pid, 10s) != 0) return {};
    return slurp(out);
  }

  // The game started as a player starts it, in a window on this display.
  void startGame(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {CRATELOFT_PROGRAM, "--data-dir", (dir_ / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    game_ = spawn(
        args, environment({"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"}, {"SDL_VIDEODRIVER"}),
        dir_ / "game-out.txt", dir_ / "game-err.txt");
    ASSERT_GT(game_, 0);
    ASSERT_TRUE(eventually([&] {
      window_ = tool({"xdotool", "search", "--name", "^Crateloft$"});
      if (const size_t end = window_.find('\n'); end != std::string::npos) window_.resize(end);
      return !window_.empty();
    })) << slurp(dir_ / "game-err.txt");
    // The main menu is up once the first start has written the settings.
    ASSERT_TRUE(eventually([&] { return fs::exists(dir_ / "data" / "settings"); }));
    std::this_thread::sleep_for(300ms);
  }

  // A key pressed on the game's window, once the window manager has made it the active one.
  void press(const std::string& key) {
    tool({"xdotool", "windowactivate", "--sync", window_});
    tool({"xdotool", "key", key});
  }

  // The program's exit code once it has ended by itself.
  std::optional<int> gameEnds() {
    const auto code = waitFor(game_, 20s);
    game_ = -1;
    return code;
  }

  Geometry geometry() {
    Geometry g;
    std::istringstream in(tool({"xdotool", "getwindowgeometry", "--shell", window_}));
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (name == "X") g.x = value;
      if (name == "Y") g.y = value;
      if (name == "WIDTH") g.width = value;
      if (name == "HEIGHT") g.height = value;
    }
    return g;
  }

  std::optional<desktop::WindowPlace> kept() {
    return desktop::readWindowPlace(dir_ / "data" / "window");
  }

  fs::path dir_;
  std::string display_;
  std::string window_;
  pid_t xvfb_ = -1, openbox_ = -1, game_ = -1;
};

}  // namespace

TEST_F(RealWindow, EveryWayOutKeepsTheWindowWhereItWas) {
  enum class Way { EscapeOnTheMainMenu, CloseTheWindow, Sigterm };
  for (Way way : {Way::EscapeOnTheMainMenu, Way::CloseTheWindow, Way::Sigterm}) {
    SCOPED_TRACE(static_cast<int>(way));
    fs::remove(dir_ / "data" / "window");
    ASSERT_NO_FATAL_FAILURE(startGame({"--size", "900x600"}));
    // The player makes the window bigger and moves it.
    tool({"xdotool", "windowsize", window_, "1000", "640"});
    tool({"xdotool", "windowmove", window_, "60", "40"});
    ASSERT_TRUE(eventually([&] { return geometry().width == 1000 && geometry().height == 640; }));
    std::this_thread::sleep_for(300ms);
    const Geometry before = geometry();
    switch (way) {
      case Way::EscapeOnTheMainMenu:
        press("Escape");
        break;
      case Way::CloseTheWindow:
        press("alt+F4");  // the window manager's close
        break;
      case Way::Sigterm:
        kill(game_, SIGTERM);
        break;
    }
    EXPECT_EQ(gameEnds(), 0) << slurp(dir_ / "game-err.txt");
    const auto place = kept();
    ASSERT_TRUE(place.has_value()) << "no window file after the exit";
    EXPECT_EQ(place->width, 1000);
    EXPECT_EQ(place->height, 640);
    EXPECT_FALSE(place->fullscreen);

    // The next start opens it as it was left.
    ASSERT_NO_FATAL_FAILURE(startGame());
    EXPECT_EQ(geometry(), before);
    kill(game_, SIGTERM);
    EXPECT_EQ(gameEnds(), 0);
  }
  // The first start's best score reached its file whole.
  EXPECT_NE(slurp(dir_ / "data" / "scores").find(" 500"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "data" / "scores.tmp"));
}

TEST_F(RealWindow, ClosedInFullscreenItOpensInFullscreenAndLeavesItForTheSameWindow) {
  ASSERT_NO_FATAL_FAILURE(startGame({"--size", "900x600"}));
  const Geometry windowed = geometry();
  press("F11");
  ASSERT_TRUE(eventually([&] { return geometry().width == 1600; }));
  kill(game_, SIGTERM);
  EXPECT_EQ(gameEnds(), 0);
  const auto place = kept();
  ASSERT_TRUE(place.has_value());
  EXPECT_TRUE(place->fullscreen);
  EXPECT_EQ(place->width, 900) << "the windowed size is kept under the fullscreen";
  EXPECT_EQ(place->height, 600);

  ASSERT_NO_FATAL_FAILURE(startGame());
  EXPECT_TRUE(eventually([&] { return geometry().width == 1600 && geometry().height == 1000; }));
  press("F11");
  EXPECT_TRUE(eventually([&] { return geometry() == windowed; }));
  kill(game_, SIGTERM);
  EXPECT_EQ(gameEnds(), 0);
}
