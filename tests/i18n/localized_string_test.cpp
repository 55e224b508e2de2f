// The text lookup against small string files written into a temporary assets folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "game/i18n/LocalizedString.h"

namespace fs = std::filesystem;

namespace {

// Fixture for lookups that read real files. The assets root, the language override and the three
// lookup caches outlive a single test, so SetUp puts each into a known state (an empty folder,
// English, nothing cached) and TearDown undoes it. A test then writes its files, picks a language
// and calls the lookups.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("crateloft-i18n-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before its TearDown may have left under the same name.
    fs::remove_all(root_);
    fs::create_directories(root_);
    previousRoot_ = eng::assetsRoot();
    eng::setAssetsRoot(root_);
    eng::setLanguageOverride("en");
    // Entries cached by an earlier test would otherwise answer before this test's files are read.
    purgeAll();
  }
  void TearDown() override {
    purgeAll();
    eng::setLanguageOverride("");
    eng::setAssetsRoot(previousRoot_);
    fs::remove_all(root_);
  }
  // Each lookup has a cache of its own, so each needs its own purge.
  static void purgeAll() {
    PurgeLocalizedStringCache();
    PurgeLocalizedItemDescriptionCache();
    PurgeLocalizedItemSubDescriptionCache();
  }
  // Replaces a file that already exists. Binary mode keeps line feeds and carriage returns as
  // given, and the temporary stream closes at the end of its statement, so the text is on disk
  // before the next lookup.
  void write(const std::string& name, const std::string& text) {
    fs::path file = root_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path root_;
  fs::path previousRoot_;
};

struct LineCase {
  const char* line;
  const char* key;  // null: the line gives no entry
  const char* value;
};

// A line is trimmed and split at the first '=', the key loses its last character, and then quotes
// go from both ends. So "a"="b"; has the key part "a" with both quotes, and the cut takes the
// closing one. In the "k" row the ';' is removed but the space before it stays, and that space
// shields the closing quote: the value is v, a quote and a space.
TEST(StringFileLines, EachLineIsCutAndCleanedByTheGameRules) {
  const LineCase cases[] = {
      {"\"close\" = \"close\";", "close", "close"},
      {"close=x", "clos", "x"},                 // the character before '=' always goes
      {"\"a\"=\"b\";", "a", "b"},               // ...even the closing quote
      {"\t \"k\" =   \"v\" ;  ", "k", "v\" "},  // trimmed first, then ';' and quotes
      {"\"link\" = \"http://example.org\";", nullptr, nullptr},  // "//" anywhere: a comment
      {"\"a\" = \"b\"; /* note */", nullptr, nullptr},
      {"// \"a\" = \"b\";", nullptr, nullptr},
      {"\"two\" = \"one\\ntwo\";", "two", "one\ntwo"},
      {"\"esc\" = \"a\\tb \\\"q\\\"\";", "esc", "a\\tb \\\"q\\"},  // only \n is unescaped
      {"\"empty\" = \"\";", "empty", ""},
      {"= v", "= v", "v"},                 // '=' first: the whole line is the key
      {"\"eq\" = \"a=b\";", "eq", "a=b"},  // the first '=' splits
      {"\"\"\"many\"\"\" = \"\"\"v\"\";;;", "many", "v"},
      {"\"lt\" = \"Ąžuolas ūkis\";", "lt", "Ąžuolas ūkis"},  // bytes pass through
      {"\"cr\" = \"v\";\r", "cr", "v\";\r"},  // a carriage return stays and blocks the cleaning
      {"no equals sign here", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"=", "=", ""},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> entries;
    size_t read = i18n::parseStringFile(c.line, entries);
    // These rows must leave the loop here: their value is null too, and comparing a string with a
    // null pointer is undefined.
    if (!c.key) {
      EXPECT_EQ(read, 0u) << c.line;
      EXPECT_TRUE(entries.empty()) << c.line;
      continue;
    }
    EXPECT_EQ(read, 1u) << c.line;
    // ASSERT rather than EXPECT, because begin() of an empty map must not be dereferenced below.
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(entries.begin()->first, c.key) << c.line;
    EXPECT_EQ(entries.begin()->second, c.value) << c.line;
  }
}

TEST(StringFileLines, FirstEntryOfAKeyWinsAndLinesSplitAtLineFeeds) {
  std::map<std::string, std::string> entries;
  size_t read = i18n::parseStringFile("\"a\" = \"1\";\n\n\"b\" = \"2\";\n\"a\" = \"3\";", entries);
  // The count covers entries read, not keys kept: the second "a" is counted though the map ignores
  // it, and the blank line adds nothing.
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

TEST(LanguageChoice, CodesMapToFileSuffixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"en", "en"},
      {"lt", "lt"},
      {"de_DE", "de"},
      {"it", "it"},
      {"ru", "ru"},
      {"pl", "pl"},
      {"fr_CA", "fr"},
      {"es", "es"},
      {"pt_BR", "pt"},
      {"nb", "no"},
      {"ja", "jp"},
      {"ko", "ko"},
      {"zh", "cn"},
      {"zh_CN", "cn"},
      {"zh_TW", "cn_traditional"},
      {"tw", "cn_traditional"},
      {"DE", "de"},
      {"sv", "en"},
      {"", "en"},
      {"x", "en"},
      {"De", "en"},     // neither the lower- nor the upper-case form
      {"en_DE", "de"},  // the last matching test wins
      {"de_EN", "de"},  // ...in the order of the tests, not of the code
      {"ja_TW", "cn_traditional"},
  };
  for (const auto& [code, suffix] : cases) {
    EXPECT_EQ(i18n::languageSuffix(code), suffix) << code;
  }
  EXPECT_EQ(i18n::fileName(i18n::Family::Strings, "nb"), "Localized_no");
  EXPECT_EQ(i18n::fileName(i18n::Family::ItemDescriptions, "lt"),
            "descriptions/item_description_lt");
  EXPECT_EQ(i18n::fileName(i18n::Family::ItemSubDescriptions, "zh_TW"),
            "subdescriptions/item_subdescription_cn_traditional");
}

TEST_F(LookupTest, FoundKeysGiveTheirValueAndMissingOrEmptyOnesTheKey) {
  write("Localized_en",
        "\"close\" = \"Close\";\n\"blank\" = \"\";\n\"no_bags_won\" = \"sorry,\\nnone\";\n");
  // The second argument differs from the key in the next call to show that a found value wins over
  // it.
  EXPECT_EQ(LocalizedString("close", "close"), "Close");           // fills the cache
  EXPECT_EQ(LocalizedString("no_bags_won", "x"), "sorry,\nnone");  // from the cache
  EXPECT_EQ(LocalizedString("blank", "blank"), "blank");
  EXPECT_EQ(LocalizedString("absent", "absent"), "absent");
}

// The answer depends on whether the call itself reads the file, so the order of these calls
// matters. Purging makes the next call a first reading again.
TEST_F(LookupTest, FirstReadingAnswersWithTheLastEntryTheCacheWithTheFirst) {
  write("Localized_en", "\"dup\" = \"first\";\n\"dup\" = \"second\";\n");
  EXPECT_EQ(LocalizedString("dup", "dup"), "second");
  EXPECT_EQ(LocalizedString("dup", "dup"), "first");
  PurgeLocalizedStringCache();
  EXPECT_EQ(LocalizedString("dup", "dup"), "second");
}

// The last entry is empty, so the first reading falls back to the key, while the cache has kept
// the first entry, "v", for the second call.
TEST_F(LookupTest, AnEmptyLastEntryOnTheFirstReadingGivesTheKey) {
  write("Localized_en", "\"k\" = \"v\";\n\"k\" = \"\";\n");
  EXPECT_EQ(LocalizedString("k", "k"), "k");
  EXPECT_EQ(LocalizedString("k", "k"), "v");
}

// A failed reading leaves nothing behind that blocks a later one, so no purge is needed once the
// file exists.
TEST_F(LookupTest, AMissingFileIsReadAgainOnEveryCall) {
  EXPECT_EQ(LocalizedString("close", "close"), "close");
  write("Localized_en", "\"close\" = \"Close\";\n");
  EXPECT_EQ(LocalizedString("close", "close"), "Close");
}

TEST_F(LookupTest, AMissingStringFileIsLoggedOnce) {
  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string&, const std::string& line) { logged.push_back(line); });
  // No other test in this file looks up a string in Korean, so none of them can have used up the
  // single log line.
  eng::setLanguageOverride("ko");
  EXPECT_EQ(LocalizedString("close", "close"), "close");
  EXPECT_EQ(LocalizedString("close", "close"), "close");
  // The sink holds a reference to the local vector, so it is removed before the ASSERT below,
  // which may return early.
  eng::setLogSink(nullptr);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("\"Localized_ko\" is missing"), std::string::npos) << logged[0];
}

TEST(Languages, EveryCodeTheHelpListsPicksAFileOfItsOwn) {
  std::set<std::string> files;
  for (const std::string& code : i18n::languageCodes()) {
    EXPECT_TRUE(i18n::hasLanguage(code)) << code;
    files.insert(i18n::fileName(i18n::Family::Strings, code));
  }
  // The set merges equal names, so two codes sharing a file would not both count. The number
  // matches the distinct suffixes in the CodesMapToFileSuffixes table and has to grow with a new
  // language file.
  EXPECT_EQ(files.size(), 14u);
  // languageSuffix answers "en" for an empty code as well, so hasLanguage is what tells a real
  // match from that fallback.
  for (const char* code : {"xx", "", "e", "qq_QQ"}) EXPECT_FALSE(i18n::hasLanguage(code)) << code;
}

TEST_F(LookupTest, TheLanguageOfTheFirstReadingStaysUntilPurged) {
  write("Localized_en", "\"EN\" = \"EN\";\n");
  write("Localized_lt", "\"EN\" = \"LT\";\n");
  eng::setLanguageOverride("lt_LT");
  EXPECT_EQ(LocalizedString("EN", "EN"), "LT");
  eng::setLanguageOverride("en");
  // Changing the override does not empty the cache: code that switches language has to purge
  // before new texts appear.
  EXPECT_EQ(LocalizedString("EN", "EN"), "LT");
  PurgeLocalizedStringCache();
  EXPECT_EQ(LocalizedString("EN", "EN"), "EN");
}

TEST_F(LookupTest, TheThreeLookupsReadTheirOwnFilesAndCaches) {
  write("Localized_ru", "\"7\" = \"string\";\n");
  write("descriptions/item_description_ru", "\"7\" = \"name\";\n\"big_3\" = \"sofa\";\n");
  write("subdescriptions/item_subdescription_ru", "\"7\" = \"second line\";\n");
  eng::setLanguageOverride("ru");
  EXPECT_EQ(LocalizedString("7", ""), "string");
  EXPECT_EQ(LocalizedItemDescription("7", ""), "name");
  EXPECT_EQ(LocalizedItemDescription("big_3", ""), "sofa");
  EXPECT_EQ(LocalizedItemSubDescription("7", ""), "second line");

  // Only one cache is purged while two files are rewritten, so the old string below shows that the
  // caches are independent.
  PurgeLocalizedItemDescriptionCache();
  write("descriptions/item_description_ru", "\"7\" = \"renamed\";\n");
  write("Localized_ru", "\"7\" = \"changed\";\n");
  EXPECT_EQ(LocalizedItemDescription("7", ""), "renamed");  // purged: read again
  EXPECT_EQ(LocalizedString("7", ""), "string");            // not purged: still cached
}

// A sound of the player's language sits under the language's folder; where
// a language has none, the English one (the plain name) plays.
TEST_F(LookupTest, AssetsOfTheLanguageFallBackToEnglish) {
  write("audio/HEY_1.WAV", "en");
  write("de/audio/HEY_1.WAV", "de");
  write("cn_traditional/audio/HEY_1.WAV", "tw");
  struct Case {
    const char* language;
    const char* expected;
  };
  for (const Case& c : {Case{"de_AT", "de/audio/HEY_1.WAV"}, Case{"zh_TW", "cn_traditional/audio/HEY_1.WAV"},
                        Case{"lt", "audio/HEY_1.WAV"}, Case{"en", "audio/HEY_1.WAV"}}) {
    SCOPED_TRACE(c.language);
    eng::setLanguageOverride(c.language);
    // Only the returned path is compared. "de_AT" goes through the suffix "de" to reach its
    // folder, and "lt" has no such file here and gets the plain name.
    EXPECT_EQ(LocalizedAsset("audio/HEY_1.WAV"), c.expected);
  }
  eng::setLanguageOverride("de");
  // The fallback is decided per file: the "de" folder exists but lacks this sound. The plain name
  // comes back even though no such file was written either.
  EXPECT_EQ(LocalizedAsset("audio/coin.wav"), "audio/coin.wav");
}

}  // namespace
