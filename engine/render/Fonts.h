#pragma once
// Text rasterisation with SDL2_ttf, shared by both renderers (layout needs the
// exact size of every label even headless). Fonts are opened once per (font,
// size) and cached. A font file is looked up in the assets folder; a system font
// name ("arial") resolves through fontconfig to an installed font covering Latin,
// Cyrillic and CJK. A missing font falls back to the system font (one log line).
#include <string>

#include "engine/render/Renderer.h"

namespace eng {

class Fonts {
 public:
  static Fonts& instance();
  // Lines split at '\n', centred; white glyphs with coverage in alpha.
  TextImage render(const std::string& font, bool systemFont, float size, const std::string& text);
  // The file a system font name resolves to (empty if none).
  std::string resolveSystemFont(const std::string& name);
  // Loads and starts the rasteriser and resolves a system font name, so that
  // the first label waits for neither (a host may call it from a thread of
  // its own while the GL driver loads).
  void warmUp(const std::string& systemFont);
  void clear();  // close every cached font
};

}  // namespace eng
