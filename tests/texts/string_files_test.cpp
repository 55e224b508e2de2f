// The string files the build generates, read with the game's own line rules and
// lookups: every language answers every key the scenes ask for, and every item.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "game/content/ContentTables.h"
#include "game/i18n/LocalizedString.h"

namespace {

// The endings of the generated file names, which differ in places from device language codes. They
// also serve as test names, where GoogleTest accepts only letters, digits and underscores.
const std::vector<std::string> kSuffixes = {"en", "lt", "de", "it", "ru", "pl", "fr",
                                            "es", "pt", "no", "jp", "ko", "cn", "cn_traditional"};

// Every key the scenes pass to LocalizedString.
const std::vector<std::string> kInterfaceKeys = {"close",
                                                 "enter_auction",
                                                 "enter_casino",
                                                 "money_regenerates",
                                                 "online",
                                                 "offline",
                                                 "sec",
                                                 "min",
                                                 "show_rewarded_ad",
                                                 "buy_1000_dollars",
                                                 "buy_3000_dollars",
                                                 "buy_5000_dollars",
                                                 "next_auction",
                                                 "while_waiting_enter_casino",
                                                 "watch_ad_to_enter",
                                                 "auction_is_ready_now",
                                                 "auction_is_waiting_for_you",
                                                 "exit_auction",
                                                 "continue",
                                                 "no_bags_won",
                                                 "total_cost",
                                                 "total_value",
                                                 "special_item",
                                                 "empty_bag",
                                                 "exit_and_lose_items",
                                                 "cancel",
                                                 "exit",
                                                 "collect_all",
                                                 "collect_all_time",
                                                 "money_tier",
                                                 "time_tier",
                                                 "sell",
                                                 "EN"};

// Builds 4 x 3 = 12 names, such as "cards/bugnu_A.png". Each is both a key and its own expected
// text, because card pictures must stay the same in every language.
std::vector<std::string> cardPictures() {
  std::vector<std::string> names;
  for (const char* suit : {"bugnu", "kryziu", "sirdziu", "vynu"}) {
    for (const char* rank : {"A", "J", "Q"}) {
      names.push_back(std::string("cards/") + suit + "_" + rank + ".png");
    }
  }
  return names;
}

// Small items have plain numbers as keys and big ones a "big_" prefix, both from 1 up to and
// including the game's count. Raising a count makes the item tests ask for the new entries in
// every language.
std::vector<std::string> itemKeys() {
  std::vector<std::string> keys;
  for (int i = 1; i <= viso_daiktu_paveiksliuku; ++i) keys.push_back(std::to_string(i));
  for (int i = 1; i <= viso_dideliu_daiktu_paveiksliuku; ++i)
    keys.push_back("big_" + std::to_string(i));
  return keys;
}

// A file that cannot be opened gives an empty string, which parseGenerated reports. Binary mode
// keeps carriage returns, so that they can be checked for.
std::string readFile(const std::string& name) {
  std::ifstream in(std::string(CRATELOFT_ASSETS_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The three sizes are compared with each other: lines above entriesRead means the reader dropped a
// line, and entriesRead above entries.size() means a key was repeated. With 10 lines, 10 read and
// 9 in the map, one key is there twice.
struct ParsedFile {
  std::map<std::string, std::string> entries;
  size_t entriesRead = 0;
  size_t lines = 0;
};

// Parses a generated file and checks its shape: line feeds only, one entry a
// line, no line that the reader drops and no key written twice.
ParsedFile parseGenerated(const std::string& name) {
  ParsedFile parsed;
  std::string text = readFile(name);
  EXPECT_FALSE(text.empty()) << name << " is missing or empty";
  // Leaves early because back() on an empty string is undefined. Callers get an empty map, and
  // their own key checks then fail as well.
  if (text.empty()) return parsed;
  EXPECT_EQ(text.find('\r'), std::string::npos) << name;
  EXPECT_EQ(text.back(), '\n') << name << " does not end with a line feed";
  // Counting line feeds gives the number of lines only if the last line ends with one, which is
  // checked just above.
  parsed.lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  parsed.entriesRead = i18n::parseStringFile(text, parsed.entries);
  EXPECT_EQ(parsed.entriesRead, parsed.lines) << name << ": a line is not read as an entry";
  EXPECT_EQ(parsed.entries.size(), parsed.entriesRead) << name << ": a key appears twice";
  return parsed;
}

// Each test of this suite runs once for every suffix in kSuffixes.
class StringFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(StringFiles, InterfaceFileAnswersEveryKey) {
  const std::string& suffix = GetParam();
  // English is the reference for which texts hold a price or a line break.
  ParsedFile english = parseGenerated("Localized_en");
  ParsedFile file = parseGenerated("Localized_" + suffix);
  for (const std::string& key : kInterfaceKeys) {
    auto it = file.entries.find(key);
    // Has to be an assertion that stops the test, since the iterator is dereferenced next.
    ASSERT_NE(it, file.entries.end()) << suffix << " lacks " << key;
    const std::string& text = it->second;
    EXPECT_FALSE(text.empty()) << suffix << " " << key;
    // Prices and line breaks survive translation.
    const std::string& en = english.entries[key];
    // Compares only whether a dollar sign is present: both texts have one or neither does. The
    // amounts are not compared.
    EXPECT_EQ(en.find('$') != std::string::npos, text.find('$') != std::string::npos)
        << suffix << " " << key;
    EXPECT_EQ(en.find('\n') != std::string::npos, text.find('\n') != std::string::npos)
        << suffix << " " << key;
    // The reader should have turned the escape into a real line feed, so a backslash followed by n
    // would be shown to the player as it stands.
    EXPECT_EQ(text.find("\\n"), std::string::npos)
        << suffix << " " << key << " keeps a literal \\n";
  }
  for (const std::string& card : cardPictures()) {
    // The index operator adds an empty text for a missing key, so a missing card fails this
    // comparison too.
    EXPECT_EQ(file.entries[card], card) << suffix;
  }
  // English is left out because it would be compared with itself.
  if (suffix != "en") {
    EXPECT_NE(file.entries["close"], english.entries["close"]) << suffix << " is not translated";
  }
}

TEST_P(StringFiles, ItemFilesAnswerEveryItem) {
  const std::string& suffix = GetParam();
  const std::vector<std::string> keys = itemKeys();
  for (const std::string& name : {"descriptions/item_description_" + suffix,
                                  "subdescriptions/item_subdescription_" + suffix}) {
    ParsedFile file = parseGenerated(name);
    // Together with the lookup of each key below, equal sizes mean that the file has no entries
    // beyond the known items.
    EXPECT_EQ(file.entries.size(), keys.size()) << name;
    for (const std::string& key : keys) {
      auto it = file.entries.find(key);
      ASSERT_NE(it, file.entries.end()) << name << " lacks " << key;
      EXPECT_FALSE(it->second.empty()) << name << " " << key;
      EXPECT_NE(it->second, key) << name << " " << key << " would show its number";
    }
  }
}

// Keys written at the call sites of the game's code, so that a text added to a
// scene without its entries shows up here rather than as a bare key on screen.
std::set<std::string> keysInGameSources() {
  std::set<std::string> keys;
  // The opening bracket is part of the pattern, so PurgeLocalizedStringCache does not match.
  const std::string call = "LocalizedString(";
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(CRATELOFT_SOURCE_DIR) + "/game")) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
      // Skips spaces and line breaks, so a key wrapped onto the line after the bracket is found
      // too. For LocalizedString("sell", ...) open and close are the two quotes around the word,
      // and the four characters between them are kept.
      size_t open = source.find_first_not_of(" \t\n", at + call.size());
      if (open == std::string::npos || source[open] != '"') continue;  // a key held in a variable
      size_t close = source.find('"', open + 1);
      // An empty literal has its closing quote right after the opening one and is not collected.
      if (close != std::string::npos && close > open + 1)
        keys.insert(source.substr(open + 1, close - open - 1));
    }
  }
  return keys;
}

TEST_P(StringFiles, InterfaceFileAnswersEveryKeyTheGameCodeAsksFor) {
  const std::set<std::string> keys = keysInGameSources();
  // With an empty set the loop below would pass without checking anything, for example after the
  // folder has moved.
  ASSERT_FALSE(keys.empty()) << "no LocalizedString call found under game/";
  ParsedFile file = parseGenerated("Localized_" + GetParam());
  for (const std::string& key : keys) {
    // The index operator gives an empty text for a missing key, so missing and empty entries fail
    // alike.
    EXPECT_FALSE(file.entries[key].empty()) << GetParam() << " lacks " << key;
  }
}

// The suffix ends each test's name, as in AllLanguages/StringFiles.ItemFilesAnswerEveryItem/lt, so
// a failure shows its language.
INSTANTIATE_TEST_SUITE_P(AllLanguages, StringFiles, ::testing::ValuesIn(kSuffixes),
                         [](const auto& info) { return info.param; });

// The lookups, as the scenes call them, with the device set to a language.
class DeviceLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = eng::assetsRoot();
    eng::setAssetsRoot(CRATELOFT_ASSETS_DIR);
  }
  // Caches, language and assets root are shared by the whole process, so they are reset here for
  // the tests that follow.
  void TearDown() override {
    purge();
    eng::setLanguageOverride("");
    eng::setAssetsRoot(previousRoot_);
  }
  // Lookups keep their texts in caches, so switching the language alone could still return texts
  // of the one before.
  static void use(const std::string& code) {
    purge();
    eng::setLanguageOverride(code);
  }
  // Each of the three lookups has its own cache. One left out here would carry texts from one
  // language into the next.
  static void purge() {
    PurgeLocalizedStringCache();
    PurgeLocalizedItemDescriptionCache();
    PurgeLocalizedItemSubDescriptionCache();
  }
  std::filesystem::path previousRoot_;
};

TEST_F(DeviceLanguage, LanguageTagIsTheOneTheLayoutComparesWith) {
  // The specials and Hanoi scenes move "close" for Russian and Lithuanian by
  // comparing the "EN" text with "RU" and "LT".
  struct Case {
    const char* code;
    const char* tag;
  };
  // Swedish has no string file and gets the English tag. Some tags differ from the language code:
  // "ja" gives JP and "nb" gives NO. Each element spells out Case because a loop over a braced
  // list cannot deduce the type from bare braces.
  for (const Case& c :
       {Case{"ru_RU", "RU"}, Case{"lt_LT", "LT"}, Case{"en_US", "EN"}, Case{"de_DE", "DE"},
        Case{"nb_NO", "NO"}, Case{"ja_JP", "JP"}, Case{"zh_CN", "CN"}, Case{"zh_TW", "TW"},
        Case{"ko_KR", "KO"}, Case{"sv_SE", "EN"}}) {
    use(c.code);
    EXPECT_EQ(LocalizedString("EN", "EN"), c.tag) << c.code;
  }
}

TEST_F(DeviceLanguage, LookupsReturnTheFileTextsOfTheDeviceLanguage) {
  // Codes with and without a region are both tried. languageSuffix turns each into the ending of
  // its file names, and the expected texts are parsed straight from those files, without going
  // through the cached lookups.
  for (const char* code : {"en", "lt", "ru", "ja", "zh_TW", "pt_BR"}) {
    const std::string suffix = i18n::languageSuffix(code);
    ParsedFile ui = parseGenerated("Localized_" + suffix);
    ParsedFile names = parseGenerated("descriptions/item_description_" + suffix);
    ParsedFile seconds = parseGenerated("subdescriptions/item_subdescription_" + suffix);
    use(code);
    EXPECT_EQ(LocalizedString("no_bags_won", "sorry,\nyou haven't won any storage"),
              ui.entries["no_bags_won"]);
    EXPECT_EQ(LocalizedString("cards/vynu_Q.png", "cards/vynu_Q.png"), "cards/vynu_Q.png");
    EXPECT_EQ(LocalizedItemDescription("1030", "item"), names.entries["1030"]) << code;
    EXPECT_EQ(LocalizedItemSubDescription("big_52", " "), seconds.entries["big_52"]) << code;
    EXPECT_NE(LocalizedItemDescription("big_105", "item"), "big_105") << code;
  }
}

}  // namespace
