#pragma once
// Interface texts and item descriptions, looked up by key in the string file of
// the device's language ("Localized_en", "descriptions/item_description_en",
// "subdescriptions/item_subdescription_en", ...). A key that is missing, or whose
// value is empty, comes back unchanged. The second argument carries the English
// wording for the reader of the call site; it is never consulted.
#include <map>
#include <string>
#include <string_view>
#include <vector>

std::string LocalizedString(const std::string& key, const std::string& english);
std::string LocalizedItemDescription(const std::string& key, const std::string& english);
std::string LocalizedItemSubDescription(const std::string& key, const std::string& english);

// An asset in the device's language: the file of the same name under the
// language's folder (named as the string files' suffix, "de/audio/HEY_1.WAV"),
// when there is one; otherwise `name` itself, the English one.
std::string LocalizedAsset(const std::string& name);

// Empty a lookup's cache so that its next call reads the file again.
void PurgeLocalizedStringCache();
void PurgeLocalizedItemDescriptionCache();
void PurgeLocalizedItemSubDescriptionCache();

namespace i18n {

// The three families of string files.
enum class Family { Strings, ItemDescriptions, ItemSubDescriptions };

// The file suffix chosen for a language code: "en", "lt", "de", "it", "ru", "pl",
// "fr", "es", "pt", "no", "jp", "ko", "cn" or "cn_traditional".
std::string languageSuffix(std::string_view languageCode);

// Whether a language code picks a string file of its own (otherwise English is
// played), and the codes that pick each one, for telling the player.
bool hasLanguage(std::string_view languageCode);
std::vector<std::string> languageCodes();

// The bare asset name of a family's file for a language code, e.g.
// fileName(Family::ItemDescriptions, "lt") == "descriptions/item_description_lt".
std::string fileName(Family family, std::string_view languageCode);

// LocalizedAsset() for a given language code.
std::string localizedAssetName(const std::string& name, std::string_view languageCode);

// Cuts one string file into key/value pairs with the game's line rules; the first
// entry of a key wins. Returns the number of entries read.
size_t parseStringFile(std::string_view text, std::map<std::string, std::string>& into);

}  // namespace i18n
