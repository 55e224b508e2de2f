#pragma once
// Where the window was when the game last closed: its size and position while
// windowed, and whether it was fullscreen. Kept in a small file of its own
// beside the settings file, so the settings store holds only the game's state.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// Writes the way the game writes all its files (whole or not at all). False
// (with one line on stderr) when any step fails.
bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

// A rectangle of the screen: a display's usable bounds (less the panels).
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};
// The smallest window worth reopening; anything smaller was a mistake.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 200;

// Where a remembered window opens on the displays connected now: on the one
// that holds most of it, cut down to that display's usable area and moved
// inside it. Nothing when it is smaller than the minimum or on no display;
// the window then opens centred at its default size.
std::optional<WindowPlace> fitWindowPlace(const WindowPlace& remembered,
                                          const std::vector<ScreenArea>& usable);

// The text of the file, and back (nothing when it is not one of ours).
std::string formatWindowPlace(const WindowPlace& place);
std::optional<WindowPlace> parseWindowPlace(const std::string& text);

}  // namespace desktop
