/*
 * Turns text keys into the wording of the device's language. The language code picks a suffix, the
 * suffix picks a file name, and the first lookup on an empty cache parses that whole file into a
 * map; later lookups are answered from the map. Each family of texts has its own map, which lasts
 * until its purge function is called, so after a change of language every family in use has to be
 * purged. Asset names are not cached and follow the current language on each call.
 */
#include "game/i18n/LocalizedString.h"

#include <array>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace i18n {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

void trimBlanks(std::string_view& s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
}

// Matches the two letters anywhere in the code, but only when both are lower case or both upper
// case, so "De" matches neither "de" nor "DE".
bool containsEither(std::string_view code, std::string_view lower, std::string_view upper) {
  return code.find(lower) != std::string_view::npos || code.find(upper) != std::string_view::npos;
}

// Walks a string file and hands every entry, cleaned, to `entry` in file order.
template <typename Entry>
size_t forEachEntry(std::string_view text, Entry&& entry) {
  size_t entries = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The line is taken off the text before it is examined, so the `continue`s below cannot loop
    // on it forever. A last line without a newline consumes all that is left.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);

    // A comment marker anywhere hides the whole line, web links in values included.
    if (line.size() >= 2 &&
        (line.find("//") != std::string_view::npos || line.find("/*") != std::string_view::npos)) {
      continue;
    }
    // Only the first '=' splits the line, so a value may contain more of them.
    size_t p = line.find('=');
    if (p == std::string_view::npos) continue;

    // The key is what stands before the " =" of `"key" = "value";`: the one
    // character just before '=' is dropped whatever it is.
    std::string_view key = p == 0 ? line : line.substr(0, p - 1);
    std::string_view value = line.substr(p + 1);
    // Blanks go first, since they would hide the quotes. From `"sec" = "s";` the key `"sec"` loses
    // its quotes, and the value `"s";` loses its opening quote, then the semicolon, then the
    // closing quote that the semicolon was covering, which leaves s.
    trimBlanks(key);
    trimBlanks(value);
    while (!key.empty() && key.front() == '"') key.remove_prefix(1);
    while (!key.empty() && key.back() == '"') key.remove_suffix(1);
    while (!value.empty() && value.front() == '"') value.remove_prefix(1);
    while (!value.empty() && value.back() == ';') value.remove_suffix(1);
    while (!value.empty() && value.back() == '"') value.remove_suffix(1);

    std::string cleaned;
    cleaned.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      // Only a backslash followed by n is translated, into a real newline. Other backslashes,
      // including one at the very end, stay in the text.
      if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
        cleaned += '\n';
        ++i;
      } else {
        cleaned += value[i];
      }
    }
    // Repeated keys are counted too, so the total can be larger than the number of keys a map ends
    // up with.
    ++entries;
    entry(std::string(key), std::move(cleaned));
  }
  return entries;
}

}  // namespace

namespace {

struct Choice {
  std::string_view lower, upper, suffix;
};
// The order matters: when a code matches several rows, the later row wins, wherever the letters
// stand in the code. The suffix is the file's name and differs from the code for nb (no), ja (jp)
// and zh (cn).
constexpr std::array<Choice, 13> kChoices = {{
      {"en", "EN", "en"},
      {"lt", "LT", "lt"},
      {"de", "DE", "de"},
      {"it", "IT", "it"},
      {"ru", "RU", "ru"},
      {"pl", "PL", "pl"},
      {"fr", "FR", "fr"},
      {"es", "ES", "es"},
      {"pt", "PT", "pt"},
      {"nb", "NB", "no"},
      {"ja", "JA", "jp"},
      {"ko", "KO", "ko"},
      {"zh", "ZH", "cn"},
}};

}  // namespace

// Codes that are too short or unknown fall back to English. "zh_TW" first matches zh and gets cn,
// then the tw test, which has to come after the loop, replaces it with cn_traditional.
std::string languageSuffix(std::string_view code) {
  if (code.size() < 2) return "en";
  std::string_view chosen = "en";
  for (const auto& choice : kChoices) {
    if (containsEither(code, choice.lower, choice.upper)) chosen = choice.suffix;  // last wins
  }
  if (containsEither(code, "tw", "TW")) chosen = "cn_traditional";
  return std::string(chosen);
}

// Has to accept the same codes that languageSuffix recognises. It tells a real "en" from the
// English fallback: "fi" gives false here although its suffix is "en".
bool hasLanguage(std::string_view code) {
  if (code.size() < 2) return false;
  if (containsEither(code, "tw", "TW")) return true;
  for (const auto& choice : kChoices)
    if (containsEither(code, choice.lower, choice.upper)) return true;
  return false;
}

std::vector<std::string> languageCodes() {
  std::vector<std::string> codes;
  for (const auto& choice : kChoices) codes.emplace_back(choice.lower);
  codes.emplace_back("zh_TW");
  return codes;
}

// English takes the same path: a file under "en/" is preferred when there is one, and the bare
// name is used otherwise.
std::string localizedAssetName(const std::string& name, std::string_view languageCode) {
  std::string local = languageSuffix(languageCode) + "/" + name;
  return eng::assetExists(local) ? local : name;
}

std::string fileName(Family family, std::string_view languageCode) {
  std::string suffix = languageSuffix(languageCode);
  switch (family) {
    case Family::Strings:
      return "Localized_" + suffix;
    case Family::ItemDescriptions:
      return "descriptions/item_description_" + suffix;
    case Family::ItemSubDescriptions:
      return "subdescriptions/item_subdescription_" + suffix;
  }
  return "Localized_" + suffix;
}

// Entries already in the map before the call are kept as well, so a second file can only add keys,
// not replace them.
size_t parseStringFile(std::string_view text, std::map<std::string, std::string>& into) {
  return forEachEntry(text, [&](std::string&& key, std::string&& value) {
    into.try_emplace(std::move(key), std::move(value));  // the first entry of a key wins
  });
}

namespace {

struct Lookup {
  Family family;
  std::map<std::string, std::string> cache;

  std::string find(const std::string& key) {
    // The file is chosen on every call, but only a call that finds the cache
    // empty reads it; the language of the first reading therefore stays.
    std::string file = fileName(family, eng::currentLanguageCode());
    if (!cache.empty()) {
      // A key stored with an empty value is treated like a missing one, so the screen shows the
      // key instead of nothing.
      auto it = cache.find(key);
      return it != cache.end() && !it->second.empty() ? it->second : key;
    }
    // Filling the cache: the first entry of a key goes in, but the answer to
    // this very call is the last entry of the asked key.
    std::string found;
    // If the reading yields no entries, the cache stays empty and every later call tries the file
    // again; logOnce is used because this line can be reached that often.
    if (!eng::assetExists(file))
      eng::logOnce("i18n", "missing:" + file,
                   "string file \"" + file + "\" is missing from the assets folder; texts show their keys");
    forEachEntry(eng::readAssetText(file), [&](std::string&& k, std::string&& v) {
      // The value has to be copied before the next line moves it into the cache. With two entries
      // for one key, "1" and then "2", this call answers "2" and later calls answer "1".
      if (k == key) found = v;
      cache.try_emplace(std::move(k), std::move(v));
    });
    return found.empty() ? key : found;
  }
};

// Built at the first call and kept for the rest of the run, so the purge functions and the lookups
// reach the same cache.
Lookup& strings() {
  static Lookup lookup{Family::Strings, {}};
  return lookup;
}
Lookup& descriptions() {
  static Lookup lookup{Family::ItemDescriptions, {}};
  return lookup;
}
Lookup& subDescriptions() {
  static Lookup lookup{Family::ItemSubDescriptions, {}};
  return lookup;
}

}  // namespace

}  // namespace i18n

std::string LocalizedString(const std::string& key, const std::string& /*english*/) {
  return i18n::strings().find(key);
}

std::string LocalizedItemDescription(const std::string& key, const std::string& /*english*/) {
  return i18n::descriptions().find(key);
}

std::string LocalizedItemSubDescription(const std::string& key, const std::string& /*english*/) {
  return i18n::subDescriptions().find(key);
}

void PurgeLocalizedStringCache() {
  i18n::strings().cache.clear();
}
void PurgeLocalizedItemDescriptionCache() {
  i18n::descriptions().cache.clear();
}
void PurgeLocalizedItemSubDescriptionCache() {
  i18n::subDescriptions().cache.clear();
}

std::string LocalizedAsset(const std::string& name) {
  return i18n::localizedAssetName(name, eng::currentLanguageCode());
}
