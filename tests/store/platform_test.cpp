// The engine's other platform seams: language code, link opener, log, files,
// random draws, clock and the live application.
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  // Only the first call for a name records the old value. A second call in the same test would
  // otherwise save the test's own value and restore that. A null value removes the variable, and
  // nullopt records that it was not set before.
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Runs on early returns from a failed assertion too. A variable that was unset before is unset
  // again, not left as an empty string.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The process id keeps parallel runs apart, and removing the folder first clears what an earlier
// run with the same id may have left.
fs::path tempDir(const std::string& what) {
  fs::path dir =
      fs::temp_directory_path() / ("crateloft-" + what + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(LanguageCode, OverrideThenTheLocaleVariablesInOrder) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang, *expected;
  };
  // The first non-empty variable decides, in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Its
  // value is cut at the colon, dot or at sign, so de_DE@euro gives de_DE. C and POSIX count as an
  // answer, "en", which is why LC_ALL=C wins over LANG=lt_LT.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, nullptr, "lt_LT.UTF-8", "lt_LT"},
      {nullptr, nullptr, "de_DE@euro", "lt_LT.UTF-8", "de_DE"},
      {nullptr, "fr_FR.UTF-8", "de_DE", "lt_LT", "fr_FR"},
      {"pt_BR:en", "fr_FR", "de_DE", "lt_LT", "pt_BR"},
      {"", "", "", "ru_RU.KOI8-R", "ru_RU"},  // empty ones do not count
      {nullptr, "C", nullptr, "lt_LT", "en"},
      {nullptr, "POSIX", nullptr, nullptr, "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {":zh_TW", nullptr, nullptr, "ja_JP", "ja_JP"},  // an empty first entry: next variable
  };
  // An override left in place would hide all four variables.
  eng::setLanguageOverride("");
  for (const auto& c : cases) {
    // Created inside the loop so that each case starts from the original environment. Null entries
    // unset the machine's own values.
    Environment env;
    env.set("LANGUAGE", c.language);
    env.set("LC_ALL", c.lcAll);
    env.set("LC_MESSAGES", c.lcMessages);
    env.set("LANG", c.lang);
    EXPECT_EQ(eng::currentLanguageCode(), c.expected) << (c.lang ? c.lang : "-");
  }
  Environment env;
  env.set("LANG", "lt_LT.UTF-8");
  // The override beats the variables until an empty string removes it.
  eng::setLanguageOverride("ko");
  EXPECT_EQ(eng::currentLanguageCode(), "ko");
  eng::setLanguageOverride("");
  EXPECT_EQ(eng::currentLanguageCode(), "lt_LT");
}

TEST(OpenUrl, OnlyWebLinksReachTheOpenerAsOneArgument) {
  fs::path bin = tempDir("opener");
  fs::path seen = bin / "seen";
  {
    // The block closes the script before it is run; the system can refuse to execute a file still
    // open for writing.
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  Environment env;
  env.set("PATH", (bin.string() + ":/usr/bin:/bin").c_str());

  // Returns nullopt when the link is refused, otherwise what the script recorded. The old record
  // is deleted first so that it cannot pass for a new one. The script may still be running when
  // openUrl returns, hence the wait of up to 200 * 10 ms = 2 seconds.
  auto opened = [&](const std::string& url) -> std::optional<std::string> {
    fs::remove(seen);
    if (!eng::openUrl(url)) return std::nullopt;
    for (int i = 0; i < 200 && !fs::exists(seen); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the file before printf fills it, so a file that exists may still be empty
    // for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(seen);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };

  // Full of characters that a shell would expand or split on; the link must arrive unchanged.
  const std::string tricky = "https://example.org/a?b=1&c=$(touch${IFS}x);`id`|'q'";
  EXPECT_EQ(opened("https://example.org/app"), "1|https://example.org/app");
  EXPECT_EQ(opened("HTTP://example.org"), "1|HTTP://example.org");
  EXPECT_EQ(opened(tricky), "1|" + tricky);
  // Covers other schemes, an empty link, a missing slash, a leading dash, and a space or newline
  // within the link.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "market://details", "",
                              "http:/", "-https://x", "https://a b", "https://x\n-y"}) {
    EXPECT_FALSE(opened(refused).has_value()) << refused;
  }
  EXPECT_FALSE(fs::exists(bin / "x"));

  // With only the emptied folder on the PATH there is no opener to start, and openUrl must report
  // that.
  env.set("PATH", bin.string().c_str());
  fs::remove(bin / "xdg-open");
  EXPECT_FALSE(eng::openUrl("https://example.org"));
  fs::remove_all(bin);
}

TEST(Log, LinesGoToTheSinkAndLogOnceOnlyOnce) {
  std::vector<std::string> lines;
  eng::setLogSink(
      [&](const std::string& tag, const std::string& m) { lines.push_back(tag + ":" + m); });
  eng::logLine("main", "hello");
  eng::logOnce("render", "pictures/none.png", "missing pictures/none.png");
  eng::logOnce("render", "pictures/none.png", "missing pictures/none.png");
  // The same key under another tag is logged, so a line counts as repeated only when tag and key
  // both match.
  eng::logOnce("audio", "pictures/none.png", "another tag, another key");
  // The sink refers to the local vector and must be removed before that goes out of scope.
  eng::setLogSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"main:hello", "render:missing pictures/none.png",
                                             "audio:another tag, another key"}));
}

TEST(Files, AssetsAreReadWholeByBareName) {
  fs::path root = tempDir("assets");
  fs::create_directories(root / "descriptions");
  // The explicit length keeps the zero byte, at which a plain C string would end. Together with
  // the line ending it shows that nothing is cut or translated.
  const std::string bytes("line 1\r\n\xc4\x85\0tail", 14);
  std::ofstream(root / "descriptions" / "item_description_lt", std::ios::binary) << bytes;
  fs::create_directories(root / "folder");
  // The assets root is shared by the whole process, so the old one is put back at the end.
  fs::path old = eng::assetsRoot();
  eng::setAssetsRoot(root);
  EXPECT_EQ(eng::readAssetText("descriptions/item_description_lt"), bytes);
  EXPECT_TRUE(eng::assetExists("descriptions/item_description_lt"));
  // The path is only joined; this file does not exist here.
  EXPECT_EQ(eng::assetPath("audio/coin.wav"), root / "audio/coin.wav");
  EXPECT_EQ(eng::readAssetText("missing"), "");
  // A folder reads as empty text, just like a missing file.
  EXPECT_EQ(eng::readAssetText("folder"), "");
  EXPECT_FALSE(eng::assetExists("folder"));
  eng::setAssetsRoot(old);
  fs::remove_all(root);
}

class Counting : public eng::RandomSource {
 public:
  // Returns the value before raising it, so the first draws are 40 and 41.
  uint32_t next() override { return value_++; }

 private:
  uint32_t value_ = 40;
};

TEST(Random, TheInstalledSourceAnswersUntilRemoved) {
  eng::setRandomSource(std::make_unique<Counting>());
  EXPECT_EQ(eng::random32(), 40u);
  EXPECT_EQ(eng::random32(), 41u);
  // Null hands the draws back to the system.
  eng::setRandomSource(nullptr);
  // The system's draws: 64 of them are not all alike, and not the scripted ones.
  std::set<uint32_t> seen;
  for (int i = 0; i < 64; ++i) seen.insert(eng::random32());
  // Leaves room for a few chance repeats among 64 draws.
  EXPECT_GT(seen.size(), 60u);
  EXPECT_EQ(&eng::sharedMersenneTwister(), &eng::sharedMersenneTwister());
}

class FixedClock : public eng::Clock {
 public:
  int64_t nowSeconds() override { return 1000; }
  int dayOfYear() override { return 42; }
};

TEST(Clock, SystemClockUntilOneIsInstalled) {
  eng::setClock(std::make_unique<FixedClock>());
  EXPECT_EQ(eng::clock().nowSeconds(), 1000);
  EXPECT_EQ(eng::clock().dayOfYear(), 42);
  eng::setClock(nullptr);
  // The two clocks are read one after the other, so a tolerance of 2 seconds allows for a tick in
  // between.
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(eng::clock().nowSeconds()), static_cast<double>(now), 2.0);
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // Both count days from 0 in local time, so January 1st is day 0.
  EXPECT_EQ(eng::clock().dayOfYear(), local.tm_yday);
}

// Empty overrides are enough, as the test only creates and destroys the object.
class App : public eng::Application {
 public:
  bool launch() override { return true; }
  void enterBackground() override {}
  void enterForeground() override {}
};

TEST(ApplicationObject, CurrentIsTheLiveOne) {
  EXPECT_EQ(eng::Application::current(), nullptr);
  {
    // Constructing the object makes it current, and leaving the block clears it again.
    App app;
    EXPECT_EQ(eng::Application::current(), &app);
  }
  EXPECT_EQ(eng::Application::current(), nullptr);
}

}  // namespace
