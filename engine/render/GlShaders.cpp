#include "engine/render/GlShaders.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/Platform.h"

namespace eng::gl {

const char* const kVertexShader = R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_Position = u_mvp * vec4(a_position, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_color;
}
)";

// Colours and texels are both premultiplied, so their product is too.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Solid colours: the colour alone, without sampling the white texture (on a
// software rasteriser a full-screen colour costs a third less this way).
const char* const kSolidFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
void main() {
  gl_FragColor = v_color;
}
)";

// While a clip mask is drawn, fully transparent texels leave the stencil
// alone. Only this shader discards: a discard costs every fragment it runs on
// (on a tile-based GPU and in a software rasteriser alike).
const char* const kMaskFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  if ((texture2D(u_texture, v_texCoord) * v_color).a < 0.01) discard;
  gl_FragColor = vec4(1.0);
}
)";

namespace {
GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    logLine("render", std::string("shader does not compile: ") + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The cache of linked programs: its folder, and the driver's two calls when
// it has them.
struct ProgramCache {
  std::filesystem::path folder;
  bool looked = false;
  PFNGLGETPROGRAMBINARYOESPROC get = nullptr;
  PFNGLPROGRAMBINARYOESPROC load = nullptr;
  int loaded = 0;
};

ProgramCache& programCache() {
  static ProgramCache cache;
  return cache;
}

// Whether programs can be kept: a folder is set and the driver can hand them out.
bool canKeepPrograms(ProgramCache& cache) {
  if (cache.folder.empty()) return false;
  if (!cache.looked) {
    cache.looked = true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    GLint formats = 0;
    if (extensions && std::strstr(extensions, "GL_OES_get_program_binary"))
      glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    if (formats > 0) {
      cache.get = reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(
          SDL_GL_GetProcAddress("glGetProgramBinaryOES"));
      cache.load =
          reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(SDL_GL_GetProcAddress("glProgramBinaryOES"));
    }
  }
  return cache.get && cache.load;
}

// The file a program of these sources is kept in, named by a hash of the
// sources and of the driver (another driver or version gets files of its own).
std::filesystem::path programFile(const ProgramCache& cache, const char* vertex,
                                  const char* fragment) {
  uint64_t hash = 1469598103934665603ull;  // 64-bit FNV-1a
  auto mix = [&](const char* text) {
    for (const char* c = text ? text : ""; *c; ++c) hash = (hash ^ uint8_t(*c)) * 1099511628211ull;
    hash = (hash ^ 0xFFu) * 1099511628211ull;  // "ab"+"c" is not "a"+"bc"
  };
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION})
    mix(reinterpret_cast<const char*>(glGetString(name)));
  mix(vertex);
  mix(fragment);
  mix("a_position a_texCoord a_color");
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, "program-%016llx", static_cast<unsigned long long>(hash));
  return cache.folder / leaf;
}

// A kept program loaded, or 0. The file holds the binary's format (four
// bytes, in this machine's order) and then the binary.
GLuint loadKept(ProgramCache& cache, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  uint32_t format = 0;
  if (bytes.size() <= sizeof format) return 0;
  std::memcpy(&format, bytes.data(), sizeof format);
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint program = glCreateProgram();
  cache.load(program, GLenum(format), bytes.data() + sizeof format,
             GLint(bytes.size() - sizeof format));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (glGetError() != GL_NO_ERROR || !ok) {
    glDeleteProgram(program);
    return 0;
  }
  ++cache.loaded;
  return program;
}

// Keeps a linked program; a cache that cannot be written is only a slower start.
void keep(ProgramCache& cache, GLuint program, const std::filesystem::path& file) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
  if (length <= 0) return;
  std::vector<char> bytes(sizeof(uint32_t) + size_t(length));
  GLenum format = 0;
  GLsizei written = 0;
  cache.get(program, length, &written, &format, bytes.data() + sizeof(uint32_t));
  if (written <= 0) return;
  const uint32_t f = format;
  std::memcpy(bytes.data(), &f, sizeof f);
  std::error_code ec;
  std::filesystem::create_directories(cache.folder, ec);
  // Written aside and renamed, so that another copy of the game starting at
  // the same moment never reads half a file.
  const std::filesystem::path aside = file.string() + ".tmp";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(sizeof f + size_t(written)));
    if (!out) {
      out.close();
      std::filesystem::remove(aside, ec);
      return;
    }
  }
  std::filesystem::rename(aside, file, ec);
  if (ec) std::filesystem::remove(aside, ec);
}

}  // namespace

void setProgramCacheFolder(std::filesystem::path folder) {
  ProgramCache& cache = programCache();
  cache.folder = std::move(folder);
  cache.looked = false;
  cache.get = nullptr;
  cache.load = nullptr;
}

int programsLoadedFromCache() {
  return programCache().loaded;
}

unsigned link(const char* vertex, const char* fragment) {
  ProgramCache& cache = programCache();
  const bool keeping = canKeepPrograms(cache);
  const std::filesystem::path file = keeping ? programFile(cache, vertex, fragment) : "";
  if (keeping)
    if (GLuint kept = loadKept(cache, file)) return kept;

  GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kPosition, "a_position");
  glBindAttribLocation(program, kTexCoord, "a_texCoord");
  glBindAttribLocation(program, kColor, "a_color");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
    logLine("render", std::string("shader does not link: ") + log);
    glDeleteProgram(program);
    return 0;
  }
  if (keeping) keep(cache, program, file);
  return program;
}

}  // namespace eng::gl
