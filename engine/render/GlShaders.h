#pragma once
// The GL renderer's shaders: one vertex shader and three fragment shaders
// (pictures, solid colours, clip masks), and how a program is built from them.
#include <filesystem>

namespace eng::gl {

extern const char* const kVertexShader;
// Pictures: texel times vertex colour, both premultiplied.
extern const char* const kFragmentShader;
// Solid colours, without sampling.
extern const char* const kSolidFragmentShader;
// Clip masks: the only shader that discards.
extern const char* const kMaskFragmentShader;

// Every program takes its attributes at the same places, so one vertex
// layout serves them all.
constexpr unsigned kPosition = 0, kTexCoord = 1, kColor = 2;

// Compiles and links a program with the attributes at those places; 0 (and a
// logged line) when it cannot be built. With a program cache folder set and a
// driver that hands out linked programs (GL_OES_get_program_binary), a
// program linked before is loaded from there instead, and one compiled is
// kept there: the driver's compiler then never starts (on Mesa's software
// driver 4-5 ms and 8 MB of the launch). A kept program the driver refuses (a
// newer driver, a damaged file) is compiled again and replaced.
unsigned link(const char* vertex, const char* fragment);

// Where linked programs are kept; empty (the default) keeps none. Set it
// before the renderer is made. The folder is made at the first program kept.
void setProgramCacheFolder(std::filesystem::path folder);

// Programs loaded from the cache folder so far (tests).
int programsLoadedFromCache();

}  // namespace eng::gl
