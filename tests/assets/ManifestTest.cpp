// The generated pictures against the manifest, and the game's code against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "AssetNames.h"

using namespace assets;
namespace fs = std::filesystem;

namespace {

const std::string kAssets = CRATELOFT_ASSETS_DIR;
const std::string kSource = CRATELOFT_SOURCE_DIR;

// Each call reads and parses the file again. A malformed line fails the calling test without
// stopping it, and the well-formed rows are still returned.
std::vector<ManifestEntry> manifest() {
  std::vector<std::string> errors;
  auto rows = parseManifest(readText(kSource + "/tools/assets/manifest/pictures.tsv"), errors);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return rows;
}

std::set<std::string> manifestNames() {
  // A set makes the lookups quick but hides repeated names, which is why the duplicate test walks
  // the rows instead.
  std::set<std::string> names;
  for (const auto& e : manifest()) names.insert(e.name);
  return names;
}

bool isPicture(const fs::path& p) {
  auto ext = p.extension().string();
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  // Each entry starts with a newline, so the list begins below the assertion's own text. With 45
  // problems, 40 are printed, followed by "... and 5 more".
  for (size_t i = 0; i < lines.size() && i < 40; ++i) s += "\n  " + lines[i];
  if (lines.size() > 40) s += "\n  ... and " + std::to_string(lines.size() - 40) + " more";
  return s;
}

}  // namespace

TEST(PictureManifest, IsWellFormedWithoutDuplicates) {
  auto rows = manifest();
  // A floor on the row count, since a nearly empty manifest would let the per-row checks pass with
  // little to look at.
  ASSERT_GT(rows.size(), 1300u);
  std::set<std::string> seen;
  std::vector<std::string> dupes;
  for (const auto& e : rows)
    if (!seen.insert(e.name).second) dupes.push_back(e.name);
  EXPECT_TRUE(dupes.empty()) << join(dupes);
}

TEST(PictureManifest, EveryListedPictureIsGeneratedAtItsSize) {
  std::vector<std::string> problems;
  for (const auto& e : manifest()) {
    auto bytes = readFile(kAssets + "/" + e.name);
    // An empty read counts as missing. Each failed step moves on to the next picture, so one
    // picture gives at most one problem.
    if (bytes.empty()) {
      problems.push_back(e.name + ": missing");
      continue;
    }
    bool png = e.name.ends_with(".png");
    // The size test must come first, as it guards the two index reads. The comparison below works
    // both ways: PNG bytes under a .jpg name fail too, while other wrong content is left for
    // imageSize to reject.
    bool pngBytes = bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P';
    if (png != pngBytes) {
      problems.push_back(e.name + ": file type does not match its extension");
      continue;
    }
    auto size = imageSize(bytes);
    if (!size) {
      problems.push_back(e.name + ": unreadable header");
    } else if (size->first != e.width || size->second != e.height) {
      problems.push_back(e.name + ": " + std::to_string(size->first) + "x" +
                         std::to_string(size->second) + ", expected " + std::to_string(e.width) +
                         "x" + std::to_string(e.height));
    }
  }
  EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(PictureManifest, EveryGeneratedPictureIsListed) {
  auto names = manifestNames();
  std::vector<std::string> extra;
  // This must stop the test when the folder is absent, because the directory iterator would throw.
  ASSERT_TRUE(fs::is_directory(kAssets));
  for (const auto& f : fs::recursive_directory_iterator(kAssets)) {
    if (!f.is_regular_file() || !isPicture(f.path())) continue;
    // generic_string uses forward slashes on every platform, matching the manifest's names such as
    // items/1.jpeg.
    auto rel = fs::relative(f.path(), kAssets).generic_string();
    if (rel == "contact_sheet.png") continue;
    if (!names.count(rel)) extra.push_back(rel);
  }
  EXPECT_TRUE(extra.empty()) << "generated but not in the manifest:" << join(extra);
}

TEST(PictureManifest, EveryPictureTheGameNamesIsListed) {
  auto names = manifestNames();
  std::vector<std::string> problems;
  size_t scanned = 0;
  for (const auto& f : fs::recursive_directory_iterator(kSource + "/game")) {
    auto ext = f.path().extension().string();
    if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    // Counted so that a source folder with no code in it fails the test instead of passing with no
    // names checked.
    ++scanned;
    auto where = fs::relative(f.path(), kSource).generic_string();
    for (const auto& literal : pictureLiterals(readText(f.path().string()))) {
      bool unknown = false;
      auto expanded = expandPictureName(literal, unknown);
      // An unknown pattern expands to no names, so the loop below adds nothing and this is its one
      // report.
      if (unknown)
        problems.push_back(where + ": \"" + literal + "\" is a pattern of unknown range");
      for (const auto& n : expanded)
        if (!names.count(n)) problems.push_back(where + ": \"" + n + "\" is not in the manifest");
    }
  }
  EXPECT_GT(scanned, 0u);
  EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(PictureManifest, EveryPictureTheStringFilesNameIsListed) {
  // A language may send a card's picture name to a picture of its own letters.
  auto names = manifestNames();
  std::vector<std::string> problems;
  size_t files = 0;
  for (const auto& f : fs::directory_iterator(kAssets)) {
    // Only files directly in the assets folder are considered. Their names are looked up as
    // written, without expanding patterns, so a name holding %i would be reported unless listed
    // literally.
    if (!f.is_regular_file() || !f.path().filename().string().starts_with("Localized_")) continue;
    ++files;
    for (const auto& n : pictureLiterals(readText(f.path().string())))
      if (!names.count(n)) problems.push_back(f.path().filename().string() + ": \"" + n + "\"");
  }
  EXPECT_GT(files, 0u) << "no string files in " << kAssets;
  EXPECT_TRUE(problems.empty()) << "pictures named by string files but not in the manifest:"
                                << join(problems);
}
