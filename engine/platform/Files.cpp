#include "engine/platform/Files.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

namespace {

std::filesystem::path& root() {
  static std::filesystem::path path = "assets";
  return path;
}

}  // namespace

void setAssetsRoot(std::filesystem::path path) {
  root() = std::move(path);
}

const std::filesystem::path& assetsRoot() {
  return root();
}

std::filesystem::path assetPath(const std::string& name) {
  return root() / name;
}

bool assetExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(assetPath(name), ec);
}

std::string readAssetText(const std::string& name) {
  if (name.empty() || !assetExists(name)) return {};
  std::ifstream in(assetPath(name), std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {};
  return std::move(text).str();
}

}  // namespace eng
