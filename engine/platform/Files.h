#pragma once
// Asset files, read by bare name relative to the assets folder.
#include <filesystem>
#include <string>

namespace eng {

void setAssetsRoot(std::filesystem::path root);
const std::filesystem::path& assetsRoot();
std::filesystem::path assetPath(const std::string& name);
bool assetExists(const std::string& name);
// The whole file as text (bytes untouched); a missing or unreadable file gives "".
std::string readAssetText(const std::string& name);

}  // namespace eng
