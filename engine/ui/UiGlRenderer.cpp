/*
 * Draws a UiDrawList through OpenGL. The constructor builds one shader program, a vertex array
 * with its buffers and a white pixel; Draw uploads the whole list, then issues one indexed call
 * per visible command. Bind supplies each command's texture, uploading pixels only when their
 * version has changed. ReadPixels and WritePng turn the framebuffer into an image file.
 */
#include "engine/ui/UiGlRenderer.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTexture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

// Maps pixels to clip space: on an 800 px wide screen x = 200 becomes -0.5. UI and GL both have y
// up, so nothing is flipped.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Returns 0 after logging when compilation fails, which the constructor takes as its signal to
// stop.
GLuint Compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("UI shader does not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The GL copy of a UiTexture, kept in the texture's _gpu slot.
struct GpuTexture {
  GLuint _id = 0;
  uint32_t _version = 0;
  // Runs when the last shared pointer to this copy goes, so a GL context must be current at that
  // moment too.
  ~GpuTexture() {
    if (_id) glDeleteTextures(1, &_id);
  }
};

}  // namespace

struct UiGlRenderer::Impl {
  GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _white = 0;
  GLint _screenLoc = -1;
};

UiGlRenderer::UiGlRenderer() : _impl(std::make_unique<Impl>()) {
  Impl& m = *_impl;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  // Returning early leaves _program at 0, which IsReady reports and Draw checks.
  if (!vs || !fs) return;
  m._program = glCreateProgram();
  glAttachShader(m._program, vs);
  glAttachShader(m._program, fs);
  glLinkProgram(m._program);
  // The attached shaders are only marked for deletion here; GL frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(m._program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("UI shader program does not link");
    glDeleteProgram(m._program);
    m._program = 0;
    return;
  }
  m._screenLoc = glGetUniformLocation(m._program, "uScreen");
  glGenVertexArrays(1, &m._vao);
  glGenBuffers(1, &m._vbo);
  glGenBuffers(1, &m._ibo);
  glBindVertexArray(m._vao);
  glBindBuffer(GL_ARRAY_BUFFER, m._vbo);
  // The vertex array records this index buffer binding, so it has to be bound first. The attribute
  // pointers below likewise capture the vertex buffer bound now.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m._ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, _pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, _uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the bytes from 0..255 to 0..1, so the shader receives the packed colour as
  // floats.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, _color)));
  glBindVertexArray(0);
  // Commands without a UI texture sample this pixel; multiplying by white leaves the plain vertex
  // colour.
  uint32_t white = 0xffffffffu;
  glGenTextures(1, &m._white);
  glBindTexture(GL_TEXTURE_2D, m._white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UiGlRenderer::~UiGlRenderer() {
  Impl& m = *_impl;
  if (m._program) glDeleteProgram(m._program);
  if (m._vao) glDeleteVertexArrays(1, &m._vao);
  if (m._vbo) glDeleteBuffers(1, &m._vbo);
  if (m._ibo) glDeleteBuffers(1, &m._ibo);
  if (m._white) glDeleteTextures(1, &m._white);
}

bool UiGlRenderer::IsReady() const { return _impl->_program != 0; }

namespace {

// Picks the GL texture in order: white for null, an external handle as it is, otherwise the copy
// cached in the texture's own slot.
GLuint Bind(const UiTexture* ct, GLuint white) {
  if (!ct) return white;
  if (ct->ExternalHandle()) return ct->ExternalHandle();
  auto* t = const_cast<UiTexture*>(ct);
  auto gpu = std::static_pointer_cast<GpuTexture>(t->_gpu);
  if (!gpu) {
    gpu = std::make_shared<GpuTexture>();
    t->_gpu = gpu;
  }
  // The whole image is specified anew on a version change, so a changed width or height needs no
  // separate handling.
  if (gpu->_version != t->Version()) {
    if (!gpu->_id) glGenTextures(1, &gpu->_id);
    glBindTexture(GL_TEXTURE_2D, gpu->_id);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel image 5 wide
    // would be read in steps of 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool alpha = t->format() == UiTexture::Format::Alpha8;
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0, alpha ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, t->Pixels().data());
    if (alpha) {
      // Glyph coverage lands in alpha; colour comes from the vertex.
      GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Only level 0 is uploaded, and GL's default minifying filter needs mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu->_version = t->Version();
  }
  return gpu->_id;
}

}  // namespace

void UiGlRenderer::Draw(const UiDrawList& list, glm::vec2 screen) {
  Impl& m = *_impl;
  if (!m._program || list.Commands().empty()) return;
  glViewport(0, 0, GLsizei(screen.x), GLsizei(screen.y));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that coverage accumulates: 0.5 over 0.5 gives 0.75, where
  // GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(m._program);
  glUniform2f(m._screenLoc, screen.x, screen.y);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m._vao);
  glBindBuffer(GL_ARRAY_BUFFER, m._vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.Vertices().size() * sizeof(UiVertex)), list.Vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m._ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.Indices().size() * sizeof(uint32_t)), list.Indices().data(), GL_STREAM_DRAW);
  for (const UiDrawCmd& cmd : list.Commands()) {
    if (cmd._indexCount == 0) continue;
    // Also cuts the list's default clip of ±1e9 down to the screen before it is converted to
    // integers.
    UiRect c = cmd._clip.Intersect(UiRect{glm::vec2(0), screen});
    if (c.IsEmpty()) continue;
    glScissor(GLint(c._min.x), GLint(c._min.y), GLsizei(c.width() + 0.5f), GLsizei(c.height() + 0.5f));
    glBindTexture(GL_TEXTURE_2D, Bind(cmd._texture, m._white));
    // With an index buffer bound, the pointer argument is a byte offset: first index 6 becomes 24.
    glDrawElements(GL_TRIANGLES, GLsizei(cmd._indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(cmd._firstIndex) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

std::vector<uint8_t> UiGlRenderer::ReadPixels(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows start at the bottom; images start at the top.
  std::vector<uint8_t> flipped(px.size());
  size_t row = size_t(w) * 4;
  // Row y moves to h - 1 - y, so with three rows the first read becomes the last.
  for (int y = 0; y < h; ++y) std::copy_n(px.begin() + long(size_t(y) * row), row, flipped.begin() + long(size_t(h - 1 - y) * row));
  return flipped;
}

// `rgba` must hold w * h * 4 bytes with no padding between rows, as ReadPixels returns them.
bool UiGlRenderer::WritePng(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba) {
  if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("cannot write PNG \"" + file + "\"");
    return false;
  }
  return true;
}

}  // namespace engine
