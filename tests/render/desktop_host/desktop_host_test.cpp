// The crateloft program: its flags, its failures and a headless run that
// leaves a screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"

// Starts the built program as a child process, once per case, and judges it from outside: by its
// exit code, the text it wrote to stdout and stderr, and the picture it leaves. A test calls
// run(), which waits for the child to end and returns an Outcome; tests of failing starts pass the
// err text through ownLines(), so that messages from libraries don't count. Output files, data and
// screenshots land under kOut.
extern char** environ;

namespace {

const std::filesystem::path kOut = std::filesystem::path(HOST_TEST_OUTPUT_DIR) / "host";

struct Outcome {
  // Stays -1 when the program could not be spawned, a value that neither an exit status (0 to 255)
  // nor a signal (128 and up) gives.
  int exitCode = -1;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty string, with no error raised.
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the program with the arguments (no shell), output captured in files.
Outcome run(std::vector<std::string> args, std::vector<std::string> env = {}) {
  // The opens below create the files but not their folder, so it has to exist first.
  std::filesystem::create_directories(kOut);
  // ctest runs each test in its own process at the same time: one pair of files per process.
  const std::string run = std::to_string(getpid());
  const auto outFile = kOut / ("stdout-" + run + ".txt"),
             errFile = kOut / ("stderr-" + run + ".txt");
  // The program's path serves both as the file to spawn and as the child's argv[0].
  args.insert(args.begin(), CRATELOFT_PROGRAM);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change from here until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  // A child given its own environment list inherits nothing by itself, so this process's variables
  // are copied before the extra ones are added.
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
#if defined(__SANITIZE_ADDRESS__)
  // The program drives the software rasteriser too (see gl_renderer_test.cpp).
  envStrings.emplace_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  // Built once envStrings is complete: adding a string later could move the others and leave these
  // pointers dangling.
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opens take place in the child, on its descriptors 1 and 2; the test's own output is not
  // redirected. O_TRUNC clears what an earlier run() of this process left in the same files.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  Outcome r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gets 128 plus its number, as in a shell: signal 11 gives 139,
    // which no test can take for success.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read after waitpid(), when the child has finished writing.
  r.out = slurp(outFile);
  r.err = slurp(errFile);
  return r;
}

// The lines the program itself wrote to stderr (libraries may add their own).
std::vector<std::string> ownLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  // rfind() from position 0 matches at the start of the line alone, so a library's line that
  // mentions the program further on is not counted.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("crateloft: ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(DesktopHost, VersionAndHelp) {
  Outcome v = run({"--version"});
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out.rfind("crateloft ", 0), 0u) << v.out;
  Outcome h = run({"--help"});
  EXPECT_EQ(h.exitCode, 0);
  for (const char* flag :
       {"--size", "--headless", "--frames", "--screenshot", "--lang", "--data-dir", "--assets"})
    EXPECT_NE(h.out.find(flag), std::string::npos) << flag;
  // Every language the game has a string file for.
  for (const char* code : {" en", " lt", " de", " it", " ru", " pl", " fr", " es", " pt", " nb",
                           " ja", " ko", " zh", " zh_TW"})
    EXPECT_NE(h.out.find(code), std::string::npos) << code;
}

TEST(DesktopHost, ALanguageTheGameHasNotIsNamedAndEnglishPlayed) {
  const auto data = kOut / ("lang-data-" + std::to_string(getpid()));
  Outcome r = run({"--headless", "--frames", "2", "--lang", "xx", "--data-dir", data.string()});
  std::filesystem::remove_all(data);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto lines = ownLines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("no language \"xx\"; playing in English"), std::string::npos) << lines[0];
}

// A second copy on the same data folder stops before it reads or writes a
// file there, and says why; the first plays on.
TEST(DesktopHost, ASecondCopyOnOneDataFolderStopsAtOnce) {
  const auto data = kOut / ("two-copies-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string saved = "crateloft-settings 1\ni 1234 money\nb 1 not_first_read\nend 2\n";
  std::ofstream(data / "settings", std::ios::binary) << saved;
  const pid_t first = fork();
  if (first == 0) {
    // The first copy holds the folder while the second starts.
    auto lock = eng::FolderLock::take(data);
    if (!lock) _exit(3);
    sleep(30);
    _exit(0);
  }
  // Wait for the first copy's lock.
  for (int i = 0; i < 500; ++i) {
    bool held = false;
    if (!eng::FolderLock::take(data, &held) && held) break;
    usleep(10000);
  }
  Outcome second = run({"--headless", "--frames", "2", "--data-dir", data.string()});
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  EXPECT_EQ(second.exitCode, 1);
  const auto lines = ownLines(second.err);
  ASSERT_EQ(lines.size(), 1u) << second.err;
  EXPECT_NE(lines[0].find("another copy of the game is already running"), std::string::npos)
      << lines[0];
  EXPECT_EQ(slurp(data / "settings"), saved);
  EXPECT_FALSE(std::filesystem::exists(data / "scores"));
  // Once the first has gone, the folder is free again.
  Outcome later = run({"--headless", "--frames", "2", "--data-dir", data.string()});
  EXPECT_EQ(later.exitCode, 0) << later.err;
  std::filesystem::remove_all(data);
}

struct BadStart {
  std::vector<std::string> args;
  const char* says;  // part of the one line it prints
};

TEST(DesktopHost, BadStartsEndWithOneClearLine) {
  // The sizes probe the limits of number parsing. 4294967297 is 2^32 + 1 and would pass as 1 if
  // cut to 32 bits, the twenty nines do not fit in 64 bits, and 16385 is one above the highest
  // size allowed.
  const std::vector<BadStart> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--size", "0x720"}, "--size"},
      {{"--size", "wide"}, "--size"},
      {{"--size", "4294967297x720"}, "each 1..16384"},
      {{"--size", "1280x4294967297"}, "each 1..16384"},
      {{"--size", "99999999999999999999x720"}, "each 1..16384"},
      {{"--size", "16385x720"}, "each 1..16384"},
      {{"--size", "-1280x720"}, "each 1..16384"},
      {{"--size", "1280x720x2"}, "each 1..16384"},
      {{"--size"}, "--size needs a value"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "0"}, "--frames"},
      {{"--headless=yes"}, "takes no value"},
      {{"--headless", "--assets", "/nonexistent/assets"}, "assets folder not found"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args[0];
    auto lines = ownLines(r.err);
    // Must stop the test on failure, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.args[0] << ": " << r.err;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }
}

TEST(DesktopHost, NoDisplaySuggestsHeadless) {
  // The environment names the offscreen driver, but without --headless that must not be enough to
  // start.
  Outcome r = run({"--frames", "1"}, {"SDL_VIDEODRIVER=offscreen", "DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_NE(r.exitCode, 0);
  auto lines = ownLines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("try --headless"), std::string::npos) << lines[0];
}

TEST(DesktopHost, HeadlessRunWritesTheLastFrame) {
  const auto shot = kOut / "demo.png";
  std::filesystem::remove(shot);
  // An environment asking for a real display does not stop a headless run.
  Outcome r = run({"--headless", "--demo", "--size", "320x240", "--frames", "5", "--screenshot",
                   shot.string(), "--data-dir", (kOut / ("data-" + std::to_string(getpid()))).string()},
                  {"SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(s->w, 320);
  EXPECT_EQ(s->h, 240);
  // The demo scene, not an empty frame: many different colours, all opaque.
  std::set<uint32_t> colours;
  bool opaque = true;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      opaque &= p[3] == 255;
    }
  SDL_FreeSurface(s);
  EXPECT_GT(colours.size(), 100u);
  EXPECT_TRUE(opaque);
}

// A screenshot asked for on something that is not a file (a device, a pipe)
// is refused, and the thing is left as it was.
TEST(DesktopHost, AScreenshotNeverReplacesWhatIsNotAFile) {
  std::filesystem::create_directories(kOut);
  const auto pipe = kOut / ("screenshot-pipe-" + std::to_string(getpid()));
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  Outcome r = run({"--headless", "--demo", "--size", "64x64", "--frames", "1", "--screenshot",
                   pipe.string(), "--data-dir", (kOut / ("data-" + std::to_string(getpid()))).string()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  const auto lines = ownLines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
  std::filesystem::remove(pipe);
}

TEST(DesktopHost, UnwritableScreenshotFails) {
  Outcome r = run({"--headless", "--demo", "--size", "64x64", "--frames", "1", "--screenshot",
                   "/nonexistent/folder/shot.png", "--data-dir", (kOut / ("data-" + std::to_string(getpid()))).string()});
  EXPECT_NE(r.exitCode, 0);
  auto lines = ownLines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("screenshot"), std::string::npos);
}

}  // namespace

TEST(DesktopHost, AScoresFileThatCannotBeWrittenIsReportedAtExit) {
  // The first start's best score cannot replace "scores" (a folder stands
  // there): the exit waits for the attempt and says so, as for the settings.
  const auto data = kOut / "scores-unwritable";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data / "scores");
  const Outcome r = run({"--headless", "--frames", "2", "--data-dir", data.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("new best 500"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("could not save " + (data / "scores").string()), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(data / "scores"));
}

namespace {

// A headless run without --data-dir plays on a fresh save in a temporary folder
// of its own and leaves the player's save, and the temporary folder, alone.
TEST(DesktopHost, HeadlessWithoutADataFolderLeavesThePlayersSaveAlone) {
  const auto home = kOut / ("home-" + std::to_string(getpid()));
  const auto tmp = kOut / ("tmp-" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(tmp);
  std::filesystem::create_directories(home / "data" / "crateloft");
  std::filesystem::create_directories(tmp);
  // The player's own save, with money the fresh run must not see or change.
  const auto players = home / "data" / "crateloft" / "settings";
  { std::ofstream(players) << "garbage that is the player's business\n"; }
  const std::string before = slurp(players);
  const auto shot = tmp / "shot.png";
  Outcome r = run({"--headless", "--size", "320x240", "--frames", "30", "--screenshot",
                   shot.string()},
                  {"XDG_DATA_HOME=" + (home / "data").string(), "HOME=" + home.string(),
                   "TMPDIR=" + tmp.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(shot)) << "the game ran";
  EXPECT_EQ(slurp(players), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(tmp))
    if (entry.path() != shot) left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty()) << "the temporary data folder is removed: " << left.front();
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(tmp);
}

}  // namespace
