// The settings store's file: round trips, and loading damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "engine/testing/FullDisk.h"

namespace fs = std::filesystem;
using eng::SettingsStore;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("crateloft-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "settings";
    eng::setLogSink([this](const std::string& tag, const std::string& message) {
      logged_.push_back(tag + ": " + message);
    });
  }
  void TearDown() override {
    eng::setLogSink(nullptr);
    fs::remove_all(dir_);
  }
  void writeRaw(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  static std::string readRaw(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> logged_;
};

TEST_F(StoreTest, FlushedValuesComeBackWithAwkwardKeys) {
  const std::vector<std::string> keys = {"money",
                                         "",
                                         " ",
                                         "with space",
                                         "trailing ",
                                         "new\nline",
                                         "cr\r",
                                         "back\\slash",
                                         "\\n literally",
                                         "= \"quoted\";",
                                         "Ąžuolas",
                                         "b 1 fake",
                                         std::string("nul\0byte", 8)};
  {
    SettingsStore store(file_);
    int32_t v = INT32_MIN;
    for (const auto& key : keys) store.setInt(key, v++);
    store.setInt("max", INT32_MAX);
    store.setBool("sound", true);
    store.setBool("showWeight", false);
    store.flush();
    EXPECT_EQ(store.flushCount(), 1u);
  }
  SettingsStore again(file_);
  EXPECT_EQ(again.damagedEntriesOnLoad(), 0u);
  EXPECT_EQ(again.size(), keys.size() + 3);
  int32_t v = INT32_MIN;
  for (const auto& key : keys) EXPECT_EQ(again.getInt(key, 7), v++) << key;
  EXPECT_EQ(again.getInt("max"), INT32_MAX);
  EXPECT_TRUE(again.getBool("sound"));
  EXPECT_TRUE(again.contains("showWeight"));
  EXPECT_FALSE(again.getBool("showWeight", true));
  EXPECT_EQ(again.getInt("absent", 3), 3);
  EXPECT_FALSE(again.getBool("absent"));
  EXPECT_TRUE(logged_.empty());
}

TEST_F(StoreTest, WritesStayInMemoryUntilFlush) {
  SettingsStore store(file_);
  store.setInt("money", 500);
  EXPECT_EQ(store.getInt("money"), 500);
  EXPECT_FALSE(fs::exists(file_));  // created on the first flush
  EXPECT_EQ(SettingsStore(file_).size(), 0u);
  store.flushAndWait();
  store.setInt("money", 600);
  EXPECT_EQ(SettingsStore(file_).getInt("money"), 500);
  EXPECT_FALSE(fs::exists(dir_ / "settings.tmp"));
}

TEST_F(StoreTest, FlushCreatesMissingFolders) {
  fs::path deep = dir_ / "a" / "b" / "settings";
  SettingsStore store(deep);
  store.setBool("sound", true);
  store.flushAndWait();
  EXPECT_TRUE(SettingsStore(deep).getBool("sound"));
}

struct DamageCase {
  const char* what;
  std::string text;
  std::map<std::string, SettingsStore::Value> kept;
};

TEST_F(StoreTest, DamagedFilesKeepWhatStillReadsAndAreSetAside) {
  const std::string good =
      "crateloft-settings 1\ni 500 money\nb 1 sound\ni -3 lastAuction\nend 3\n";
  const DamageCase cases[] = {
      {"cut inside a line",
       good.substr(0, good.find("lastAuction") + 4),
       {{"money", 500}, {"sound", true}}},
      {"cut at a line end, no end line",
       good.substr(0, good.find("end")),
       {{"money", 500}, {"sound", true}, {"lastAuction", -3}}},
      {"garbage in the middle",
       "crateloft-settings 1\ni 500 money\n\x01\xff garbage\nx 1 what\nb 2 sound\nb 1 music\nend "
       "2\n",
       {{"money", 500}, {"music", true}}},
      {"bad numbers",
       "crateloft-settings 1\ni 2147483648 big\ni -2147483649 small\ni 12a x\ni +5 plus\n"
       "i  gap\ni 7 ok\nend 1\n",
       {{"ok", 7}}},
      {"bad escape",
       "crateloft-settings 1\ni 1 a\\qb\ni 2 end\\\ni 3 good\\\\\nend 1\n",
       {{"good\\", 3}}},
      {"no header", "i 5 money\nend 1\n", {{"money", 5}}},
      {"wrong count", "crateloft-settings 1\ni 5 money\nend 4\n", {{"money", 5}}},
      {"lines after the end", "crateloft-settings 1\ni 5 money\nend 1\ni 6 more\n", {{"money", 5}}},
      {"empty file", "", {}},
      {"only garbage", std::string("\0\0\0\x80 binary", 11), {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logged_.clear();
    writeRaw(c.text);
    SettingsStore store(file_);
    EXPECT_EQ(store.values(), c.kept) << c.what;
    EXPECT_GT(store.damagedEntriesOnLoad(), 0u) << c.what;
    EXPECT_EQ(logged_.size(), 1u) << c.what;
    EXPECT_FALSE(fs::exists(file_)) << c.what;
    EXPECT_EQ(readRaw(dir_ / "settings.damaged-1"), c.text) << c.what;

    // The next flush writes a whole file again.
    store.flushAndWait();
    SettingsStore again(file_);
    EXPECT_EQ(again.damagedEntriesOnLoad(), 0u) << c.what;
    EXPECT_EQ(again.values(), c.kept) << c.what;
    EXPECT_EQ(logged_.size(), 1u) << c.what;
  }
}

TEST_F(StoreTest, EachDamagedFileGetsItsOwnName) {
  writeRaw("first damage");
  SettingsStore(file_).flush();
  writeRaw("second damage");
  SettingsStore store(file_);
  EXPECT_EQ(readRaw(dir_ / "settings.damaged-1"), "first damage");
  EXPECT_EQ(readRaw(dir_ / "settings.damaged-2"), "second damage");
  EXPECT_EQ(logged_.size(), 2u);
}

TEST_F(StoreTest, AnUnreadablePathNeitherCrashesNorLosesTheValuesInMemory) {
  fs::create_directories(file_);  // a folder where the file should be
  SettingsStore store(file_);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(logged_.size(), 1u);
  store.setInt("money", 42);
  store.flushAndWait();  // cannot replace a folder: logged, values stay
  EXPECT_EQ(store.getInt("money"), 42);
  EXPECT_EQ(logged_.size(), 2u);
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(StoreTest, WindowsLineEndsReadAsLineEnds) {
  const std::map<std::string, SettingsStore::Value> values = {
      {"money", 1234}, {"sound", true}, {"cr\r", 5}, {"tier11", 2}};
  std::string text;
  for (char c : SettingsStore::serialize(values)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  writeRaw(text);
  SettingsStore store(file_);
  EXPECT_EQ(store.damagedEntriesOnLoad(), 0u);
  EXPECT_EQ(store.values(), values);
  EXPECT_TRUE(logged_.empty());
}

// Two flushes leave the newer state in the file and the older one beside it.
TEST_F(StoreTest, ADamagedValueComesFromTheCopyBeforeTheLastFlush) {
  {
    SettingsStore store(file_);
    store.setInt("money", 1234);
    store.setInt("tier11", 2);
    store.setBool("not_first_read", true);
    store.flushAndWait();
    store.setInt("money", 1300);
    store.setInt("tier11", 3);        // newer, and good in the file: the copy never wins it
    store.setInt("lastAuction", 77);  // only in the newer state
    store.flush();
  }
  EXPECT_EQ(SettingsStore(SettingsStore::previousCopy(file_)).getInt("money"), 1234);
  const std::string newest = readRaw(file_);
  ASSERT_NE(newest.find("i 1300 money\n"), std::string::npos);

  struct Case {
    const char* what;
    std::string from, to;
    int32_t money;
  };
  const Case cases[] = {
      {"letters", "i 1300 money", "i abc money", 1234},
      {"too many digits", "i 1300 money", "i 99999999999999999999 money", 1234},
      {"empty value", "i 1300 money", "i  money", 1234},
      {"a line that is not an entry", "i 1300 money", "\x7f\x7f", 1234},
      {"nothing damaged", "", "", 1300},
  };
  for (const Case& c : cases) {
    std::string text = newest;
    if (!c.from.empty()) text.replace(text.find(c.from), c.from.size(), c.to);
    writeRaw(text);
    logged_.clear();
    SettingsStore store(file_);
    EXPECT_EQ(store.getInt("money", -1), c.money) << c.what;
    EXPECT_EQ(store.getInt("tier11"), 3) << c.what;
    EXPECT_EQ(store.getInt("lastAuction"), 77) << c.what;  // the file's own entries stay
    EXPECT_EQ(store.recoveredOnLoad(), c.from.empty() ? 0u : 1u) << c.what;
    EXPECT_EQ(logged_.size(), c.from.empty() ? 0u : 1u) << c.what;
    if (!c.from.empty()) {
      EXPECT_NE(logged_[0].find("1 taken from the previous copy"), std::string::npos) << c.what;
    }
    for (int n = 1; n < 9; ++n) fs::remove(file_.string() + ".damaged-" + std::to_string(n));
  }

  // Held by neither: the key is missing and its reader's default applies.
  fs::remove(SettingsStore::previousCopy(file_));
  std::string text = newest;
  text.replace(text.find("i 1300 money"), 12, "i abc money");
  writeRaw(text);
  SettingsStore store(file_);
  EXPECT_FALSE(store.contains("money"));
  EXPECT_EQ(store.getInt("tier11"), 3);
}

TEST_F(StoreTest, AFileOverTheBoundIsSetAsideUnread) {
  {
    SettingsStore store(file_);
    store.setInt("money", 900);
    store.flushAndWait();
    store.setInt("money", 950);
    store.flush();
  }
  // A well-formed file, only far too big for one.
  std::map<std::string, SettingsStore::Value> many;
  for (int i = 0; many.size() * 20 <= SettingsStore::kMaxFileBytes; ++i) {
    many["key number " + std::to_string(i)] = i;
  }
  const std::string big = SettingsStore::serialize(many);
  ASSERT_GT(big.size(), SettingsStore::kMaxFileBytes);
  writeRaw(big);
  SettingsStore store(file_);
  EXPECT_EQ(store.getInt("money"), 900);  // from the copy before the last flush
  EXPECT_FALSE(store.contains("key number 1"));
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find(std::to_string(big.size()) +
                            " bytes, more than a settings file can be (1048576): left unread"),
            std::string::npos)
      << logged_[0];
  EXPECT_EQ(fs::file_size(dir_ / "settings.damaged-1"), big.size());
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(StoreTest, AFullDiskNeverReplacesTheFileWithAShortOne) {
  {
    SettingsStore store(file_);
    store.setInt("money", 1234);
    store.flush();
  }
  const std::string good = readRaw(file_);
  const int code = eng::runWithFilesLimitedTo(good.size() + 10, [&] {
    SettingsStore store(file_);
    for (int i = 0; i < 50; ++i) store.setInt("new key " + std::to_string(i), i);
    std::string error;
    const bool replaced = eng::replaceFile(file_, SettingsStore::serialize(store.values()), &error);
    if (replaced || error.find("write") != 0) return 1;
    store.flushAndWait();  // the store's writer meets the same full disk
    return logged_.size() == 1 && logged_[0].find("could not save") != std::string::npos ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readRaw(file_), good);
  EXPECT_FALSE(fs::exists(dir_ / "settings.tmp"));
}

TEST_F(StoreTest, FlushesNeverWaitedForLeaveTheNewestStateOnDisk) {
  SettingsStore store(file_);
  store.setInt("money", 1);
  store.flushAndWait();
  for (int32_t n = 2; n <= 300; ++n) {
    store.setInt("money", n);
    store.flush();
  }
  store.flushAndWait();
  EXPECT_EQ(store.lastFlushOnDisk(), 300u);
  EXPECT_EQ(SettingsStore(file_).getInt("money"), 300);
  const int32_t earlier = SettingsStore(SettingsStore::previousCopy(file_)).getInt("money");
  EXPECT_GE(earlier, 1);
  EXPECT_LT(earlier, 300);
}

TEST_F(StoreTest, ABatchWritesOnceAndAnUnchangedStoreNotAtAll) {
  SettingsStore store(file_);
  {
    SettingsStore::Batch batch(store);
    for (int32_t n = 1; n <= 5; ++n) {
      store.setInt("money", n);
      store.flush();
    }
    EXPECT_EQ(store.writeCount(), 0u);
  }
  EXPECT_EQ(store.flushCount(), 5u);
  EXPECT_EQ(store.writeCount(), 1u);
  store.setInt("money", 5);  // the same value again
  store.flushAndWait();
  EXPECT_EQ(store.writeCount(), 1u);
  EXPECT_EQ(SettingsStore(file_).getInt("money"), 5);
}

TEST(SettingsFormat, ParseReadsWhatSerializeWrites) {
  std::map<std::string, SettingsStore::Value> values = {
      {"a", 1}, {"b\nc", false}, {"", INT32_MIN}, {"\\", true}};
  std::map<std::string, SettingsStore::Value> back;
  EXPECT_EQ(SettingsStore::parse(SettingsStore::serialize(values), back), 0u);
  EXPECT_EQ(back, values);
  std::map<std::string, SettingsStore::Value> none;
  EXPECT_EQ(SettingsStore::parse(SettingsStore::serialize(none), back = {}), 0u);
  EXPECT_TRUE(back.empty());
}

TEST(SettingsInstalled, InMemoryUntilAHostInstallsOne) {
  eng::setSettings(nullptr);
  eng::SettingsStore& fallback = eng::settings();
  EXPECT_TRUE(fallback.path().empty());
  fallback.setInt("money", 3);
  fallback.flush();
  EXPECT_EQ(fallback.flushCount(), 1u);
  auto mine = SettingsStore::inMemory();
  SettingsStore* raw = mine.get();
  eng::setSettings(std::move(mine));
  EXPECT_EQ(&eng::settings(), raw);
  EXPECT_EQ(eng::settings().getInt("money"), 0);
  eng::setSettings(nullptr);
}

TEST(SettingsInstalled, DefaultPathFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/data/crateloft/settings"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/home/player/.local/share/crateloft/settings"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/home/player/.local/share/crateloft/settings"));
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
