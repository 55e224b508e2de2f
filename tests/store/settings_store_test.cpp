// The settings store's file: round trips, and loading damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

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

// Gives each test a folder of its own, named after the process and the test so that runs side by
// side do not meet, and collects the log lines so that tests can count what the store reports. The
// sink refers to this object, so TearDown has to take it out before the object goes.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("crateloft-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same number would otherwise supply old files.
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
  // Binary mode writes the bytes as given, which the damage cases rely on. The temporary stream
  // closes at the end of the statement, so a store opened next sees the whole text.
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
    // Values count up from the lowest integer, so each key has a different one and a mix-up
    // between keys would show. "max" covers the other end of the range.
    int32_t v = INT32_MIN;
    for (const auto& key : keys) store.setInt(key, v++);
    store.setInt("max", INT32_MAX);
    store.setBool("sound", true);
    store.setBool("showWeight", false);
    // This flush does not wait for the disk. The store is destroyed at the end of the block, and
    // the values must be in the file by then, as the next store reads them from there.
    store.flush();
    EXPECT_EQ(store.flushCount(), 1u);
  }
  SettingsStore again(file_);
  EXPECT_EQ(again.damagedEntriesOnLoad(), 0u);
  // The 13 awkward keys and the three added after them make 16 entries.
  EXPECT_EQ(again.size(), keys.size() + 3);
  int32_t v = INT32_MIN;
  for (const auto& key : keys) EXPECT_EQ(again.getInt(key, 7), v++) << key;
  EXPECT_EQ(again.getInt("max"), INT32_MAX);
  EXPECT_TRUE(again.getBool("sound"));
  EXPECT_TRUE(again.contains("showWeight"));
  // The default given here is the opposite of the stored value, so a false answer can only come
  // from the entry itself.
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
  // A second store on the same path shows what is on disk, not what the first one holds in memory.
  EXPECT_EQ(SettingsStore(file_).size(), 0u);
  store.flushAndWait();
  store.setInt("money", 600);
  EXPECT_EQ(SettingsStore(file_).getInt("money"), 500);
  // Writing goes by way of a file with the suffix ".tmp", which must be gone once the save is
  // complete.
  EXPECT_FALSE(fs::exists(dir_ / "settings.tmp"));
}

TEST_F(StoreTest, FlushCreatesMissingFolders) {
  fs::path deep = dir_ / "a" / "b" / "settings";
  SettingsStore store(deep);
  store.setBool("sound", true);
  store.flushAndWait();
  EXPECT_TRUE(SettingsStore(deep).getBool("sound"));
}

// One damaged file: the name shown when a check fails, the raw text, and the entries that must
// survive loading it.
struct DamageCase {
  const char* what;
  std::string text;
  std::map<std::string, SettingsStore::Value> kept;
};

TEST_F(StoreTest, DamagedFilesKeepWhatStillReadsAndAreSetAside) {
  // A whole file is a header with the format's version, one line for each entry with its type,
  // value and key, and an end line with the number of entries. Here that number is 3.
  const std::string good =
      "crateloft-settings 1\ni 500 money\nb 1 sound\ni -3 lastAuction\nend 3\n";
  // An entry survives when its own line is complete and valid. The first cut leaves "i -3 last",
  // which looks like an entry with a shorter key and has to be dropped because its line never
  // ends. In "bad numbers" the first two values lie just outside the 32-bit range. A wrong count
  // at the end costs no entry but is still damage, and an entry after the end line is not taken.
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
  // The folder is emptied for each case, so the damaged file gets the number 1 each time.
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logged_.clear();
    writeRaw(c.text);
    SettingsStore store(file_);
    EXPECT_EQ(store.values(), c.kept) << c.what;
    EXPECT_GT(store.damagedEntriesOnLoad(), 0u) << c.what;
    // One line is logged for a load, however many lines of the file are damaged.
    EXPECT_EQ(logged_.size(), 1u) << c.what;
    // Set aside under a second name, and still in place until a whole file replaces it.
    EXPECT_EQ(readRaw(file_), c.text) << c.what;
    EXPECT_EQ(readRaw(dir_ / "settings.damaged-1"), c.text) << c.what;

    // The next flush writes a whole file again.
    store.flushAndWait();
    // The rewritten file must load without damage and without a further log line, so the count of
    // one still holds at the end.
    SettingsStore again(file_);
    EXPECT_EQ(again.damagedEntriesOnLoad(), 0u) << c.what;
    EXPECT_EQ(again.values(), c.kept) << c.what;
    EXPECT_EQ(logged_.size(), 1u) << c.what;
  }
}

TEST_F(StoreTest, EachDamagedFileGetsItsOwnName) {
  writeRaw("first damage");
  // Loading sets the damaged file aside, and the flush comes from a temporary store that is gone
  // by the end of the statement. The second damaged text can then be written without a writer
  // still at work on the same path.
  SettingsStore(file_).flush();
  writeRaw("second damage");
  SettingsStore store(file_);
  EXPECT_EQ(readRaw(dir_ / "settings.damaged-1"), "first damage");
  EXPECT_EQ(readRaw(dir_ / "settings.damaged-2"), "second damage");
  EXPECT_EQ(logged_.size(), 2u);
}

TEST_F(StoreTest, AnUnreadablePathNeitherCrashesNorLosesTheValuesInMemory) {
  // The folder is not empty, so it cannot simply be replaced by a file of the same name.
  fs::create_directories(file_ / "inside");  // a folder where the file should be
  SettingsStore store(file_);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(logged_.size(), 1u);
  // The problem is known from loading alone, before any save is tried.
  EXPECT_EQ(store.saveProblem(), SettingsStore::SaveProblem::Unreadable);
  store.setInt("money", 42);
  store.flushAndWait();  // not written over: the values stay in memory
  EXPECT_EQ(store.getInt("money"), 42);
  // The flush that could not save adds no second line to the one logged on loading.
  EXPECT_EQ(logged_.size(), 1u);
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
}

TEST_F(StoreTest, WindowsLineEndsReadAsLineEnds) {
  // The key that ends in a carriage return is the hard case: its own must stay part of the key,
  // while the one put before each line feed below must be dropped.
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
    // Waiting here puts 1234 on disk as a state of its own. Without it the writer could go
    // straight to the newer state, and no earlier copy with 1234 would exist.
    store.flushAndWait();
    store.setInt("money", 1300);
    store.setInt("tier11", 3);        // newer, and good in the file: the copy never wins it
    store.setInt("lastAuction", 77);  // only in the newer state
    store.flush();
  }
  EXPECT_EQ(SettingsStore(SettingsStore::previousCopy(file_)).getInt("money"), 1234);
  const std::string newest = readRaw(file_);
  // The cases below replace exactly this text, so the test stops here if it is not in the file.
  ASSERT_NE(newest.find("i 1300 money\n"), std::string::npos);

  struct Case {
    const char* what;
    std::string from, to;
    int32_t money;
  };
  // Each damaged form makes the entry for "money" unreadable, and the value 1234 then comes from
  // the previous copy. This holds even when the line no longer shows which key it was for. With
  // nothing damaged, 1300 stays.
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
    // Only the main file is rewritten for a case. The loop flushes nothing, so the previous copy
    // stays the same for all cases.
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
    // Damaged files set aside by this case are removed, so that the next one does not meet them.
    for (int n = 1; n < 9; ++n) fs::remove(file_.string() + ".damaged-" + std::to_string(n));
  }

  // Held by neither: the key is missing and its reader's default applies.
  fs::remove(SettingsStore::previousCopy(file_));
  std::string text = newest;
  // 12 is the length of "i 1300 money".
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
  // Counting 20 bytes for an entry, the loop stops at 52429 entries, as 52429 * 20 = 1048580 is
  // the first product over the bound of 1048576. That is an estimate, so the real size is asserted
  // below.
  for (int i = 0; many.size() * 20 <= SettingsStore::kMaxFileBytes; ++i) {
    many["key number " + std::to_string(i)] = i;
  }
  const std::string big = SettingsStore::serialize(many);
  ASSERT_GT(big.size(), SettingsStore::kMaxFileBytes);
  writeRaw(big);
  SettingsStore store(file_);
  // 950 was in the file that the big one replaced, so the newest value still to be found is the
  // 900 of the previous copy.
  EXPECT_EQ(store.getInt("money"), 900);  // from the copy before the last flush
  // The entry is well formed, yet nothing is taken from a file over the bound.
  EXPECT_FALSE(store.contains("key number 1"));
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find(std::to_string(big.size()) +
                            " bytes, more than a settings file can be (1048576): left unread"),
            std::string::npos)
      << logged_[0];
  EXPECT_EQ(fs::file_size(dir_ / "settings.damaged-1"), big.size());
  EXPECT_EQ(fs::file_size(file_), big.size());  // until the next flush replaces it
}

TEST_F(StoreTest, AFullDiskNeverReplacesTheFileWithAShortOne) {
  {
    SettingsStore store(file_);
    store.setInt("money", 1234);
    store.flush();
  }
  const std::string good = readRaw(file_);
  // The limit leaves room for the present file and ten bytes more, so a file with 50 further keys
  // cannot be completed. The body reports by its result: 1 when the direct replacement did not
  // fail in writing, 2 when the store did not log one failed save, 0 when both behaved.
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
  // After both failures the file is byte for byte what it was, and no partly written temporary
  // file is left.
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
  // Flush numbers and values run together: 1 is the first flush and 300 the last that had
  // something new. The final flushAndWait finds nothing changed, so the number stays at 300.
  EXPECT_EQ(store.lastFlushOnDisk(), 300u);
  EXPECT_EQ(SettingsStore(file_).getInt("money"), 300);
  const int32_t earlier = SettingsStore(SettingsStore::previousCopy(file_)).getInt("money");
  // The writer may pass over states when flushes come faster than it writes, so the previous copy
  // can hold any value from 1 to 299.
  EXPECT_GE(earlier, 1);
  EXPECT_LT(earlier, 300);
}

TEST_F(StoreTest, ABatchWritesOnceAndAnUnchangedStoreNotAtAll) {
  SettingsStore store(file_);
  {
    // While the batch lives, flushes are counted but nothing is written. Its end leads to a single
    // write with the last value, so five flushes make one write.
    SettingsStore::Batch batch(store);
    for (int32_t n = 1; n <= 5; ++n) {
      store.setInt("money", n);
      store.flush();
    }
    EXPECT_EQ(store.writeCount(), 0u);
  }
  EXPECT_EQ(store.flushCount(), 5u);
  EXPECT_EQ(store.writeCount(), 1u);
  // Setting a value the store already holds does not count as a change, so the flush after it has
  // nothing to write.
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
  // Assigning an empty map inside the call clears the entries of the first round, so the check
  // below cannot be confused by them. A store without entries still has a header and an end line,
  // and so reads as undamaged, unlike a file of no bytes.
  EXPECT_EQ(SettingsStore::parse(SettingsStore::serialize(none), back = {}), 0u);
  EXPECT_TRUE(back.empty());
}

TEST(SettingsInstalled, InMemoryUntilAHostInstallsOne) {
  // With no store installed, settings() hands out a fallback without a path. It can be used and
  // flushed like another, but has no file.
  eng::setSettings(nullptr);
  eng::SettingsStore& fallback = eng::settings();
  EXPECT_TRUE(fallback.path().empty());
  fallback.setInt("money", 3);
  fallback.flush();
  EXPECT_EQ(fallback.flushCount(), 1u);
  auto mine = SettingsStore::inMemory();
  // The plain pointer is taken first because ownership moves to setSettings on the next line.
  SettingsStore* raw = mine.get();
  eng::setSettings(std::move(mine));
  EXPECT_EQ(&eng::settings(), raw);
  // 0 rather than 3 shows that the installed store shares nothing with the fallback.
  EXPECT_EQ(eng::settings().getInt("money"), 0);
  eng::setSettings(nullptr);
}

TEST(SettingsInstalled, DefaultPathFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because the pointers from getenv may no longer be valid once the
  // variables are changed.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/data/crateloft/settings"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME is passed over, and the path is built from HOME as if the variable
  // were not set.
  EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/home/player/.local/share/crateloft/settings"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/home/player/.local/share/crateloft/settings"));
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}


// A whole file of an initialised game with this much money.
std::string gameFile(int32_t money) {
  return SettingsStore::serialize({{"money", money}, {"not_first_read", true}, {"sound", true}});
}

// The child runs `body` and exits with what it returns; a kill is how it ends
// when `body` returns -1 (it waits for one).
int inChild(const std::function<int(int report)>& body, bool killAfterReport = false) {
  // The pipe tells the parent when the child has reached the point where it is to be killed, so
  // the kill does not depend on timing.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const int code = body(pipeFds[1]);
    // A negative result keeps the child alive until the signal arrives, so that it cannot exit by
    // itself first.
    if (code < 0)
      while (true) ::pause();
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  char c;
  // The read blocks until the child reports. A child that exits without reporting closes the pipe,
  // the read then returns 0, and no signal is sent.
  if (killAfterReport && ::read(pipeFds[0], &c, 1) == 1) ::kill(pid, SIGKILL);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit code is returned as it is and a signal as 100 plus its number, so SIGKILL gives 109.
  // Bodies therefore keep their own codes below 100.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A start killed after loading a damaged file, before anything is written,
// must find the progress again, however often it happens.
TEST_F(StoreTest, AStartKilledAfterLoadingADamagedFileLosesNothing) {
  // The garbage line makes the file damaged, but both entries are readable. The previous copy
  // holds 1200, so reading 1234 shows that the file's own good entry is preferred.
  writeRaw("crateloft-settings 1\ni 1234 money\nb 1 not_first_read\n\x01garbage\nend 2\n");
  std::ofstream(SettingsStore::previousCopy(file_)) << gameFile(1200);
  for (int start = 0; start < 3; ++start) {
    const int code = inChild(
        [&](int report) {
          SettingsStore store(file_);
          // The exit code 1 differs from the 109 of a killed child, so a wrong value fails the
          // check on the code.
          if (store.getInt("money") != 1234) return 1;
          (void)!::write(report, "l", 1);
          return -1;
        },
        true);
    ASSERT_EQ(code, 100 + SIGKILL) << start;
    SettingsStore again(file_);
    EXPECT_EQ(again.getInt("money"), 1234) << start;
    EXPECT_TRUE(again.getBool("not_first_read")) << start;
  }
  // Set aside once, not once a start.
  EXPECT_TRUE(fs::exists(dir_ / "settings.damaged-1"));
  // The same damaged file has been loaded six times by now, by child and parent in each round, and
  // still has one set-aside copy.
  EXPECT_FALSE(fs::exists(dir_ / "settings.damaged-2"));
}

// No "settings" but copies of it: recovered from them, not taken for a first run.
TEST_F(StoreTest, AStoreWithOnlyCopiesLeftRecoversFromThem) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    int32_t money;  // -1: nothing to recover, a first run
  };
  // The last line is no entry and there is no end line, so this text is damaged, but its first two
  // entries can be read.
  const std::string damaged1300 = "crateloft-settings 1\ni 1300 money\nb 1 not_first_read\nxx";
  // The previous copy goes before set-aside ones, so 1234 wins over 1300. Among set-aside copies
  // the highest number is the newest, so number 7 is used although it is damaged and number 1 is
  // whole.
  const Case cases[] = {
      {"previous copy only", {{"settings.previous", gameFile(1234)}}, 1234},
      {"previous and set-aside copies", {{"settings.previous", gameFile(1234)},
                                         {"settings.damaged-1", damaged1300}}, 1234},
      {"set-aside copies only, the newest first",
       {{"settings.damaged-1", gameFile(900)}, {"settings.damaged-7", damaged1300}}, 1300},
      {"nothing", {}, -1},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logged_.clear();
    for (const auto& [name, text] : c.files) std::ofstream(dir_ / name, std::ios::binary) << text;
    {
      SettingsStore store(file_);
      EXPECT_EQ(store.getInt("money", -1), c.money) << c.what;
      // Values recovered from a copy count as loaded from a file, which is what sets this start
      // apart from a first run.
      EXPECT_EQ(store.loadedFromFile(), c.money >= 0) << c.what;
      EXPECT_EQ(logged_.size(), c.money >= 0 ? 1u : 0u) << c.what;
      // The value is changed so that the flush has something to write. In the case with no files
      // the default 0 becomes 5, which the check after the block allows for.
      store.setInt("money", store.getInt("money") + 5);
      store.flushAndWait();
    }
    EXPECT_EQ(SettingsStore(file_).getInt("money", -1), std::max(c.money, 0) + 5) << c.what;
    if (c.files.count("settings.previous")) {
      // There was no main file to turn into the previous copy, so the first save must leave the
      // existing one alone.
      EXPECT_EQ(readRaw(SettingsStore::previousCopy(file_)), c.files.at("settings.previous"))
          << c.what << ": the first save keeps the previous copy";
    }
  }
}

// A file that is there but cannot be read is never written over. Run as an
// account that cannot read it (the tests may run as root, who can).
TEST_F(StoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  // With a previous copy the store can carry on from it and save. Without one it has nothing to
  // start from, so it reports the file as unreadable and leaves it untouched.
  for (const bool withPrevious : {true, false}) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeRaw(gameFile(1234));
    if (withPrevious) std::ofstream(SettingsStore::previousCopy(file_)) << gameFile(1111);
    // The player's own file, that the player cannot read.
    if (::chown(file_.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give the file away";
    fs::permissions(file_, fs::perms::none);
    // The folder is opened to everyone so that the child can create and rename files in it.
    // Otherwise its saves would fail because of the folder and not because of the file.
    fs::permissions(dir_, fs::perms::all);
    const int code = inChild([&](int) {
      // The group has to be changed first, as the process may no longer do so once it has given up
      // its user.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 90;
      if (::access(file_.c_str(), R_OK) == 0) return 91;  // still readable: no test
      SettingsStore store(file_);
      // Taken straight after loading, before the flush below can change it.
      const auto problem = store.saveProblem();
      if (store.getInt("money", -1) != (withPrevious ? 1111 : -1)) return 1;
      if (problem != (withPrevious ? SettingsStore::SaveProblem::None
                                   : SettingsStore::SaveProblem::Unreadable))
        return 2;
      store.setInt("money", 1300);
      store.flushAndWait();
      return 0;
    });
    // These two codes mean that the conditions for the test could not be set up, so it is skipped
    // and not failed.
    if (code == 90 || code == 91) GTEST_SKIP() << "cannot run as an account without rights";
    EXPECT_EQ(code, 0) << withPrevious;
    EXPECT_EQ(logged_.size(), 0u);  // the child's lines went to its own sink
    if (withPrevious) {
      // The unreadable file keeps a second name; the new one carries on from the previous copy.
      EXPECT_EQ(readRaw(dir_ / "settings.damaged-1"), gameFile(1234));
      EXPECT_EQ(SettingsStore(file_).getInt("money"), 1300);
    } else {
      EXPECT_EQ(readRaw(file_), gameFile(1234));
    }
  }
}

// A changed byte, a key written twice or a value of the wrong type is damage:
// what the previous copy holds wins, and the previous copy is not lost.
TEST_F(StoreTest, AChangedByteIsSeenAndThePreviousCopyWins) {
  const std::string whole = gameFile(1234);
  std::string nul = whole;
  // The length is given because the text holds a NUL, where a plain literal would end. Five bytes
  // replace five, so the file keeps its size.
  nul.replace(nul.find("money"), 5, std::string("mo\0ey", 5));
  struct Case {
    const char* what;
    std::string text;
    int32_t money;
    bool damaged;
  };
  // Changing "money" to "monex" or 1234 to 1294 leaves a line that still looks valid, so the
  // checksum is what gives it away. It does not say which line changed, so the previous copy's
  // 1111 is used. A file without a checksum is accepted as whole. In the last case the line is
  // valid by itself, but its type differs from that in the previous copy.
  const Case cases[] = {
      {"whole", whole, 1234, false},
      {"written before the checksum",
       "crateloft-settings 1\ni 1234 money\nb 1 not_first_read\nb 1 sound\nend 3\n", 1234, false},
      {"a letter of the key", std::string(whole).replace(whole.find(" money") + 5, 1, "x"), 1111,
       true},
      {"a digit of the value", std::string(whole).replace(whole.find("1234") + 2, 1, "9"), 1111,
       true},
      {"a NUL inside the key", nul, 1111, true},
      {"the checksum", std::string(whole).replace(whole.size() - 3, 1, "-"), 1111, true},
      {"a key written twice",
       "crateloft-settings 1\ni 1234 money\nb 1 money\nb 1 not_first_read\nend 3\n", 1111, true},
      {"a value that is not of its type",
       "crateloft-settings 1\nb 1234 money\nb 1 not_first_read\nend 2\n", 1111, true},
      {"a key of another type than before",
       "crateloft-settings 1\nb 1 money\nb 1 not_first_read\nb 1 sound\nend 3\n", 1111, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logged_.clear();
    writeRaw(c.text);
    const std::string previous = gameFile(1111);
    std::ofstream(SettingsStore::previousCopy(file_), std::ios::binary) << previous;
    SettingsStore store(file_);
    EXPECT_EQ(store.getInt("money"), c.money) << c.what;
    EXPECT_EQ(logged_.size(), c.damaged ? 1u : 0u) << c.what;
    // An added entry makes the store differ from what it loaded, so that the flush writes a file.
    store.setInt("tier11", 1);
    store.flushAndWait();
    EXPECT_EQ(SettingsStore(file_).getInt("money"), c.money) << c.what;
    if (c.damaged) {
      // A save normally turns the file it replaces into the previous copy. Doing that with a
      // damaged file would lose the one whole copy there is.
      EXPECT_EQ(readRaw(SettingsStore::previousCopy(file_)), previous)
          << c.what << ": the damaged file must not become the previous copy";
    }
  }
}

TEST_F(StoreTest, ANewerVersionsLinesAreKeptWhenRewriting) {
  // The end line counts the two lines of unknown type as well: money, volume, sound and the list
  // make 4.
  writeRaw("crateloft-settings 2\ni 1234 money\nf 0.5 volume\nb 1 sound\n@ list 1 2 3\nend 4\n");
  {
    SettingsStore store(file_);
    EXPECT_EQ(store.damagedEntriesOnLoad(), 0u);
    EXPECT_EQ(store.getInt("money"), 1234);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("newer version"), std::string::npos) << logged_[0];
    store.setInt("money", 1300);
    store.flushAndWait();
  }
  const std::string text = readRaw(file_);
  // The header keeps version 2. With version 1 the unknown lines would count as damage on the next
  // load, as the last check of this test shows.
  EXPECT_EQ(text.rfind("crateloft-settings 2\n", 0), 0u) << text;
  // The unknown lines are written out unchanged and in their order, but next to each other,
  // although the entry for "sound" stood between them.
  EXPECT_NE(text.find("\nf 0.5 volume\n@ list 1 2 3\n"), std::string::npos) << text;
  logged_.clear();
  SettingsStore again(file_);
  EXPECT_EQ(again.damagedEntriesOnLoad(), 0u);
  EXPECT_EQ(again.getInt("money"), 1300);
  EXPECT_TRUE(again.getBool("sound"));
  // An unknown line in a file of this version is still damage.
  writeRaw("crateloft-settings 1\ni 1234 money\nf 0.5 volume\nend 2\n");
  EXPECT_GT(SettingsStore(file_).damagedEntriesOnLoad(), 0u);
}

// Saving again after a failure: the problem is there while writes fail and
// goes once one succeeds, with one line for each.
TEST_F(StoreTest, AFailingSaveIsRetriedAndClearsWhenItWorksAgain) {
  SettingsStore store(file_);
  store.setInt("money", 1);
  store.flushAndWait();
  fs::remove(file_);
  // A folder with something in it takes the file's place after a good save, so each later save
  // fails.
  fs::create_directories(file_ / "in the way");
  for (int tries = 0; tries < 3; ++tries) {
    store.setInt("money", 2 + tries);
    store.flushAndWait();
    store.waitForWriter();
  }
  // The store had loaded properly before the folder appeared, so the problem is NotAFile and not
  // Unreadable. Three failures have logged one line.
  EXPECT_EQ(store.saveProblem(), SettingsStore::SaveProblem::NotAFile);
  EXPECT_EQ(logged_.size(), 1u);
  fs::remove_all(file_);
  // No value is set before this call. The retry saves what the failed flushes left in memory,
  // which is the 4 of the last round.
  store.retry();
  store.waitForWriter();
  EXPECT_EQ(store.saveProblem(), SettingsStore::SaveProblem::None);
  EXPECT_EQ(SettingsStore(file_).getInt("money"), 4);
  store.retry();  // nothing failing: nothing to do
  store.waitForWriter();
  // One line for the first failure and one for the recovery; the retry with nothing failing added
  // none.
  ASSERT_EQ(logged_.size(), 2u);
  EXPECT_NE(logged_[1].find("works again"), std::string::npos) << logged_[1];
}


// replaceFile writes only regular files, through links, and says when it
// could not keep the previous copy.
TEST_F(StoreTest, ReplacingAFileRefusesWhatIsNotOneAndFollowsLinks) {
  // Not a regular file: refused, left as it was.
  fs::create_directories(dir_ / "folder");
  // A named pipe is a telling case, since opening one for writing normally blocks until something
  // reads from it.
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  for (const char* name : {"folder", "pipe"}) {
    std::string error;
    EXPECT_FALSE(eng::replaceFile(dir_ / name, "data", &error)) << name;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(fs::is_regular_file(dir_ / name)) << name;
  }

  // A settings file that is a link to one kept elsewhere: that one is updated,
  // in its own folder, and the link stays a link.
  fs::create_directories(dir_ / "elsewhere");
  // The target is relative, so it is resolved from the folder of the link. It does not exist yet,
  // and the first flush has to create it there.
  fs::create_symlink(fs::path("elsewhere") / "real", file_);
  {
    SettingsStore store(file_);
    store.setInt("money", 1234);
    store.flushAndWait();
    store.setInt("money", 1300);
    store.flushAndWait();
  }
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(SettingsStore(dir_ / "elsewhere" / "real").getInt("money"), 1300);
  EXPECT_EQ(SettingsStore(SettingsStore::previousCopy(file_)).getInt("money"), 1234);
  // The temporary file belonged in the target's folder, and nothing of it may stay behind.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "real.tmp"));
  EXPECT_TRUE(logged_.empty());

  // A previous copy whose name is too long to be made: the file is still
  // replaced, and the reason is logged.
  const fs::path longName = dir_ / std::string(246, 'l');  // ".tmp" fits, ".previous.tmp" does not
  fs::path previous = longName;
  previous += ".previous";
  ASSERT_TRUE(eng::replaceFile(longName, "one", nullptr, previous));
  EXPECT_TRUE(logged_.empty());  // nothing to keep the first time
  // Now there is a file to keep, so making the copy is tried and fails. The replacement must
  // succeed all the same, with the failure only logged.
  ASSERT_TRUE(eng::replaceFile(longName, "two", nullptr, previous));
  EXPECT_EQ(readRaw(longName), "two");
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find("cannot keep"), std::string::npos) << logged_[0];
  EXPECT_NE(logged_[0].find("File name too long"), std::string::npos) << logged_[0];
}

}  // namespace
