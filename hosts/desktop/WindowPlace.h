#pragma once
// Where the window was when the game last closed: its size and position while
// windowed, and whether it was fullscreen. Kept in a small file of its own
// beside the settings file, so the settings store holds only the game's state.
#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

struct WindowPlace {
  int x = 0, y = 0;           // top-left corner, screen coordinates
  int width = 0, height = 0;  // the windowed size, screen coordinates
  bool fullscreen = false;
  bool operator==(const WindowPlace&) const = default;
};

// The window file that belongs to a settings file.
std::filesystem::path windowPlaceFile(const std::filesystem::path& settingsFile);

// The remembered place. No file: nothing, silently. A damaged or foreign file:
// nothing, with one line on stderr naming it.
std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file);

// Writes through a temporary file and a rename, so a crash leaves the old file
// or the new one. False (with one line on stderr) when any step fails.
bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

// The text of the file, and back (nothing when it is not one of ours).
std::string formatWindowPlace(const WindowPlace& place);
std::optional<WindowPlace> parseWindowPlace(const std::string& text);

}  // namespace desktop
