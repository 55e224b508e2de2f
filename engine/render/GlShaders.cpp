#include "engine/render/GlShaders.h"

#include <GLES2/gl2.h>

#include <string>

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

// The kept last frame, put back pixel for pixel: nothing but the texel (a
// software rasteriser copies such a draw on its fastest path).
const char* const kCopyFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord);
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
}  // namespace

unsigned link(const char* vertex, const char* fragment) {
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
  return program;
}

}  // namespace eng::gl
