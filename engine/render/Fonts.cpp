#include "engine/render/Fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/FontLibraries.h"

namespace eng {

namespace {

// The libraries' functions, for code that runs only once they are loaded:
// the rasteriser's after FontCache::ensureTtf(), fontconfig's inside
// lookUpSystemFonts().
const TtfLibrary& ttf() {
  return *ttfLibrary();
}
#if ENG_FONTCONFIG
const FontconfigLibrary& fc() {
  return *fontconfigLibrary();
}
#endif

struct FontFace {
  std::string file;
  int index = 0;
  bool operator<(const FontFace& o) const {
    return std::tie(file, index) < std::tie(o.file, o.index);
  }
};

#ifdef __ANDROID__

// Android has no fontconfig: the system font is the device's own sans face,
// then its CJK collection and the old fallback font for the letters the sans
// face lacks. Each glyph is taken from the first face that has it.
std::vector<FontFace> lookUpSystemFonts(const std::string& /*requested*/) {
  static const char* const kCandidates[] = {
      "/system/fonts/Roboto-Regular.ttf",      "/system/fonts/DroidSans.ttf",
      "/system/fonts/NotoSansCJK-Regular.ttc", "/system/fonts/NotoSansSC-Regular.otf",
      "/system/fonts/NotoSansTC-Regular.otf",  "/system/fonts/DroidSansFallback.ttf",
  };
  std::vector<FontFace> chain;
  std::error_code ec;
  for (const char* file : kCandidates) {
    if (std::filesystem::is_regular_file(file, ec)) chain.push_back(FontFace{file, 0});
  }
  return chain;
}

#elif defined(__EMSCRIPTEN__)

// The browser has no system fonts to read: the page brings a sans face for
// the Latin and Cyrillic letters and a CJK face cut down to the characters
// the game's texts use, both at /fonts.
std::vector<FontFace> lookUpSystemFonts(const std::string& /*requested*/) {
  static const char* const kCandidates[] = {"/fonts/DejaVuSans.ttf", "/fonts/cjk.otf"};
  std::vector<FontFace> chain;
  std::error_code ec;
  for (const char* file : kCandidates) {
    if (std::filesystem::is_regular_file(file, ec)) chain.push_back(FontFace{file, 0});
  }
  if (chain.empty()) logOnce("fonts", "bundled", "no fonts at /fonts");
  return chain;
}

#else

// Letters every language of the game needs: Latin, Lithuanian and Polish
// accents, Cyrillic, Japanese kana, Hangul, simplified and traditional Han.
constexpr FcChar32 kRequiredLetters[] = {
    'A',    'z',    0x0105, 0x010D, 0x0117, 0x0119, 0x012F, 0x0161, 0x016B, 0x0173,
    0x017E, 0x0107, 0x0142, 0x0144, 0x00F3, 0x015B, 0x017A, 0x017C, 0x0416, 0x044F,
    0x3042, 0x30A2, 0xAC00, 0xD55C, 0x4E2D, 0x8BED, 0x9AD4, 0x570B, 0x5009, 0x5EAB};

// Languages asked of fontconfig, so that among fonts covering the letters it
// prefers one made for all of them.
constexpr const char* kLanguages[] = {"en", "ru", "lt", "pl", "ja", "ko", "zh-cn", "zh-tw"};

FontFace faceOf(FcPattern* font) {
  FontFace face;
  FcChar8* file = nullptr;
  if (fc().PatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file)
    face.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (fc().PatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
  return face;
}

// The installed fonts for `name`, best match first: the font fontconfig picks
// for the name, then as few others as it takes to cover every required letter
// (no single installed font may cover them all: the CJK fonts lack some
// Lithuanian and Polish letters, the Latin ones lack CJK).
// What fontconfig makes of "arial" depends on the other fonts a machine has
// (with fonts-urw-base35 installed it is Nimbus Sans, otherwise DejaVu Sans),
// and with it every label's size. The game is laid out with DejaVu Sans, which
// the set-up installs, so the name is asked for as that family; fontconfig
// still falls back to its best match where it is missing.
std::string pinnedFamily(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "arial" ? "DejaVu Sans" : name;
}

std::vector<FontFace> lookUpSystemFonts(const std::string& requested) {
  std::vector<FontFace> chain;
  std::string why;
  if (!fontconfigLibrary(&why)) {
    logOnce("fonts", "fontconfig", "no system fonts (" + why + ")");
    return chain;
  }
  if (!fc().Init()) return chain;
  const std::string name = pinnedFamily(requested);
  FcPattern* pattern = fc().NameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) return chain;
  FcLangSet* langs = fc().LangSetCreate();
  for (const char* l : kLanguages) fc().LangSetAdd(langs, reinterpret_cast<const FcChar8*>(l));
  fc().PatternAddLangSet(pattern, FC_LANG, langs);
  fc().PatternAddBool(pattern, FC_SCALABLE, FcTrue);
  fc().ConfigSubstitute(nullptr, pattern, FcMatchPattern);
  fc().DefaultSubstitute(pattern);

  FcResult res = FcResultNoMatch;
  FcFontSet* sorted = fc().FontSort(nullptr, pattern, FcFalse, nullptr, &res);
  if (sorted) {
    std::vector<FcChar32> missing(std::begin(kRequiredLetters), std::end(kRequiredLetters));
    for (int i = 0; i < sorted->nfont && !missing.empty(); ++i) {
      FcCharSet* have = nullptr;
      if (fc().PatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch || !have)
        continue;
      FcBool outline = FcTrue;
      fc().PatternGetBool(sorted->fonts[i], FC_OUTLINE, 0, &outline);
      if (!outline) continue;  // bitmap-only faces do not scale to every size
      auto covered = std::remove_if(missing.begin(), missing.end(),
                                    [&](FcChar32 c) { return fc().CharSetHasChar(have, c); });
      if (covered == missing.end()) continue;
      missing.erase(covered, missing.end());
      FontFace face = faceOf(sorted->fonts[i]);
      if (!face.file.empty()) chain.push_back(face);
    }
    fc().FontSetDestroy(sorted);
  }
  fc().LangSetDestroy(langs);
  fc().PatternDestroy(pattern);
  return chain;
}

#endif  // fontconfig

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes give U+FFFD.
uint32_t nextCodePoint(const std::string& text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

// A font as asked for, at one size: its faces in fallback order. The main
// face is opened at once; a fallback face only when a text needs a letter that
// the faces before it lack (the CJK collection is large and slow to open).
struct FontChain {
  std::vector<FontFace> faces;
  std::vector<TTF_Font*> fonts;  // parallel to faces; null until opened (or unopenable)
  std::vector<bool> tried;
  int pixels = 0;
  std::function<TTF_Font*(const FontFace&, int)> open;

  TTF_Font* font(size_t k) {
    if (!tried[k]) {
      tried[k] = true;
      fonts[k] = open(faces[k], pixels);
    }
    return fonts[k];
  }
  static bool has(TTF_Font* f, uint32_t cp) {
    return f && (cp > 0xFFFF ? ttf().GlyphIsProvided32(f, cp) : ttf().GlyphIsProvided(f, Uint16(cp)));
  }
  // The first face that has the letter, or the main face when none has it.
  size_t faceFor(uint32_t cp) {
    for (size_t k = 0; k < faces.size(); ++k)
      if (has(font(k), cp)) return k;
    return main();
  }
  // The first face that opens; faces.size() when none does.
  size_t main() {
    for (size_t k = 0; k < faces.size(); ++k)
      if (font(k)) return k;
    return faces.size();
  }
};

struct FontCache {
  std::mutex mutex;
  bool ttfReady = false;
  std::map<std::string, std::vector<FontFace>> systemFonts;  // by name
  std::map<FontFace, std::map<int, TTF_Font*>> open;         // by face, then pixel size
  std::map<std::tuple<std::string, bool, int>, FontChain> chains;

  ~FontCache() {
    closeAll();
    if (ttfReady) ttf().Quit();
  }
  void closeAll() {
    chains.clear();
    for (auto& [face, sizes] : open)
      for (auto& [px, font] : sizes)
        if (font) ttf().CloseFont(font);
    open.clear();
  }
  bool ensureTtf() {
    if (!ttfReady) {
      std::string why;
      if (!ttfLibrary(&why)) {
        logOnce("fonts", "ttf-library", "cannot load the font rasteriser: " + why);
        return false;
      }
      if (ttf().Init() != 0) {
        logOnce("fonts", "ttf-init",
                std::string("cannot start the font rasteriser: ") + SDL_GetError());
        return false;
      }
      ttfReady = true;
    }
    return true;
  }
  const std::vector<FontFace>& systemFaces(const std::string& name) {
    auto it = systemFonts.find(name);
    if (it == systemFonts.end()) it = systemFonts.emplace(name, lookUpSystemFonts(name)).first;
    return it->second;
  }
  TTF_Font* openFace(const FontFace& face, int pixels) {
    auto& sizes = open[face];
    auto it = sizes.find(pixels);
    if (it != sizes.end()) return it->second;
    TTF_Font* f = ttf().OpenFontIndex(face.file.c_str(), pixels, face.index);
    if (!f)
      logOnce("fonts", "open:" + face.file,
              "cannot open font " + face.file + ": " + SDL_GetError());
    sizes.emplace(pixels, f);
    return f;
  }
  // Whether a font file that opens also draws: a file cut short may open and
  // then have no letters, or blank ones. Tried on a digit, a capital and a
  // small letter, whichever it has.
  bool drawsSomething(const FontFace& face) {
    TTF_Font* f = openFace(face, 32);
    if (!f) return true;  // not opening is logged, and the chain skips it
    for (const char* probe : {"0", "A", "a"}) {
      if (!ttf().GlyphIsProvided(f, Uint16(probe[0]))) continue;
      SDL_Surface* drawn = ttf().RenderUTF8_Blended(f, probe, SDL_Color{255, 255, 255, 255});
      if (!drawn) return false;
      bool ink = false;
      if (SDL_LockSurface(drawn) == 0) {
        for (int y = 0; y < drawn->h && !ink; ++y) {
          const auto* row = static_cast<const Uint32*>(drawn->pixels) + y * (drawn->pitch / 4);
          for (int x = 0; x < drawn->w && !ink; ++x)
            ink = (row[x] & drawn->format->Amask) != 0;
        }
        SDL_UnlockSurface(drawn);
      }
      SDL_FreeSurface(drawn);
      return ink;
    }
    return false;  // none of the letters every font of ours has
  }
  // The faces for a label's font: the assets file followed by the system
  // fonts for letters it lacks; the system fonts alone when the file is
  // missing (logged once per font name).
  std::vector<FontFace> facesFor(const std::string& font, bool systemFont) {
    std::vector<FontFace> faces;
    if (!systemFont) {
      std::error_code ec;
      auto path = assetPath(font);
      if (!font.empty() && std::filesystem::is_regular_file(path, ec)) {
        if (drawsSomething({path.string(), 0}))
          faces.push_back({path.string(), 0});
        else
          logOnce("fonts", "broken:" + font,
                  "font \"" + font + "\" in the assets folder draws nothing (damaged or cut "
                  "short); using the system font");
      } else
        logOnce("fonts", "missing:" + font,
                "font \"" + font + "\" not found in the assets folder; using the system font");
    }
    const auto& named = systemFaces(systemFont && !font.empty() ? font : "arial");
    const auto& system = named.empty() ? systemFaces("arial") : named;
    faces.insert(faces.end(), system.begin(), system.end());
    return faces;
  }
  FontChain& chain(const std::string& font, bool systemFont, int pixels) {
    auto key = std::make_tuple(font, systemFont, pixels);
    auto it = chains.find(key);
    if (it != chains.end()) return it->second;
    FontChain c;
    c.faces = facesFor(font, systemFont);
    c.fonts.assign(c.faces.size(), nullptr);
    c.tried.assign(c.faces.size(), false);
    c.pixels = pixels;
    c.open = [this](const FontFace& face, int px) { return openFace(face, px); };
    return chains.emplace(key, std::move(c)).first->second;
  }
};

namespace {
FontCache& cache() {
  static FontCache c;
  return c;
}

// A stretch of one line drawn with one face.
struct Run {
  size_t face;
  std::string text;
};

std::vector<std::vector<Run>> splitIntoRuns(const std::string& text, FontChain& chain) {
  std::vector<std::vector<Run>> lines(1);
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    uint32_t cp = nextCodePoint(text, i);
    if (cp == '\n') {
      lines.emplace_back();
      continue;
    }
    size_t face = chain.faceFor(cp);
    auto& runs = lines.back();
    if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
    if (cp == 0xFFFD && text.compare(start, 3, "\xEF\xBF\xBD") != 0)
      runs.back().text += "\xEF\xBF\xBD";
    else
      runs.back().text.append(text, start, i - start);
  }
  return lines;
}
}  // namespace

Fonts& Fonts::instance() {
  static Fonts fonts;
  return fonts;
}

std::string Fonts::resolveSystemFont(const std::string& name) {
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  const auto& faces = c.systemFaces(name);
  return faces.empty() ? std::string() : faces.front().file;
}

void Fonts::warmUp(const std::string& systemFont) {
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  c.ensureTtf();
  c.systemFaces(systemFont);
}

void Fonts::clear() {
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  c.closeAll();
}

TextImage Fonts::render(const std::string& font, bool systemFont, float size,
                        const std::string& text) {
  TextImage image;
  if (text.empty()) return image;
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  if (!c.ensureTtf()) return image;
  const int pixels = std::clamp(int(std::lround(size)), 1, 4096);
  FontChain& chain = c.chain(font, systemFont, pixels);
  const size_t mainFace = chain.main();
  if (mainFace == chain.faces.size()) {
    logOnce("fonts", "no-font", "no usable font for \"" + font + "\"; text is not drawn");
    return image;
  }
  auto lines = splitIntoRuns(text, chain);

  // Line metrics over the faces this text uses, so a Latin text keeps the
  // height of its own face.
  std::vector<bool> used(chain.fonts.size(), false);
  used[mainFace] = true;
  for (const auto& line : lines)
    for (const auto& run : line) used[run.face] = true;
  int ascent = 0, descent = 0, skip = 0;
  for (size_t k = 0; k < chain.fonts.size(); ++k) {
    if (!used[k]) continue;
    ascent = std::max(ascent, ttf().FontAscent(chain.fonts[k]));
    descent = std::max(descent, -ttf().FontDescent(chain.fonts[k]));
    skip = std::max(skip, ttf().FontLineSkip(chain.fonts[k]));
  }
  const int lineHeight = ascent + descent;
  skip = std::max(skip, lineHeight);

  struct Piece {
    SDL_Surface* surface;
    size_t line;
    int x, y;
  };
  std::vector<Piece> pieces;
  std::vector<int> lineWidths(lines.size(), 0);
  const SDL_Color white{255, 255, 255, 255};
  for (size_t l = 0; l < lines.size(); ++l) {
    for (const auto& run : lines[l]) {
      TTF_Font* f = chain.fonts[run.face];
      SDL_Surface* raw = ttf().RenderUTF8_Blended(f, run.text.c_str(), white);
      if (!raw) continue;
      SDL_Surface* s =
          SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
      SDL_FreeSurface(raw);
      if (!s) continue;
      pieces.push_back({s, l, lineWidths[l], int(l) * skip + ascent - ttf().FontAscent(f)});
      lineWidths[l] += s->w;
    }
  }
  const int width = *std::max_element(lineWidths.begin(), lineWidths.end());
  if (width > 0) {
    image.width = width;
    image.height = skip * int(lines.size() - 1) + lineHeight;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    for (const auto& piece : pieces) {
      const SDL_Surface* s = piece.surface;
      const int x0 = piece.x + (width - lineWidths[piece.line]) / 2;  // lines centred
      for (int y = 0; y < s->h; ++y) {
        const int ty = piece.y + y;
        if (ty < 0 || ty >= image.height) continue;
        const auto* src = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
        uint8_t* dst = image.rgba.data() + size_t(ty) * image.width * 4;
        for (int x = 0; x < s->w; ++x) {
          const int tx = x0 + x;
          if (tx < 0 || tx >= image.width) continue;
          uint8_t* px = dst + size_t(tx) * 4;
          px[0] = px[1] = px[2] = 255;
          px[3] = std::max(px[3], src[x * 4 + 3]);
        }
      }
    }
  }
  for (auto& piece : pieces) SDL_FreeSurface(piece.surface);
  return image;
}

}  // namespace eng

#if defined(__SANITIZE_ADDRESS__)
// Two libraries under the engine lose memory inside themselves, and the leak
// checker is told to let them be: fontconfig a few hundred bytes while it
// parses its configuration files (before any call of ours returns), and
// Mesa's software rasteriser about 500 bytes, allocated and dropped within the
// driver, for each texture switch in a frame of the GL renderer.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:swrast_dri.so\n";
}
#endif
