#pragma once
// The GL renderer's shaders: one vertex shader and three fragment shaders
// (pictures, solid colours, clip masks), and how a program is built from them.
namespace eng::gl {

extern const char* const kVertexShader;
// Pictures: texel times vertex colour, both premultiplied.
extern const char* const kFragmentShader;
// Solid colours, without sampling.
extern const char* const kSolidFragmentShader;
// The kept picture of the last frame put back: texels alone.
extern const char* const kCopyFragmentShader;
// Clip masks: the only shader that discards.
extern const char* const kMaskFragmentShader;

// Every program takes its attributes at the same places, so one vertex
// layout serves them all.
constexpr unsigned kPosition = 0, kTexCoord = 1, kColor = 2;

// Compiles and links a program with the attributes at those places; 0 (and a
// logged line) when it cannot be built.
unsigned link(const char* vertex, const char* fragment);

}  // namespace eng::gl
