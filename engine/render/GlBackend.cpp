/*
 * Draws the engine's meshes, particles, sky, shadow map and interface quads with OpenGL 3.3 or GL
 * ES 3.0 in an SDL window. Init builds the context, programs and shared buffers; then a frame runs
 * BeginFrame, the shadow and camera passes with their draws, BeginOverlay with its quads, and
 * Present. GPU copies of meshes and textures hang on the engine objects themselves and are
 * refreshed when version numbers differ. When such an object dies, its GL names go to a garbage
 * list that BeginFrame empties, so its destructor makes no GL call.
 */
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <ctime>
#include <cstring>
#include <map>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// GL names whose owners died; deleted at the start of the next frame on the GL thread.
struct GlGarbage {
  // One list per kind of name, since GL has a separate delete call for each.
  std::vector<GLuint> _buffers, _vaos, _textures, _framebuffers, _renderbuffers;
};

// The backend's record of a mesh. Small one-off meshes are merged into batches and never
// get buffers of their own; the serial tells a new mesh from a dead one at the same address.
struct GlMesh {
  // Weak, so a mesh that outlives the backend finds nothing to lock and simply drops its names,
  // which went with the context.
  std::weak_ptr<GlGarbage> _owner;  // the backend that made these names
  uint64_t _serial = 0;             // unique per record
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
  uint32_t _version = 0;            // Mesh::Version() checked
  // Kept apart from _version because a merged mesh is checked but not uploaded; its buffers are
  // filled only if MeshBuffers is called for it.
  uint32_t _uploaded = 0;           // Mesh::Version() in the buffers
  bool _valid = false;              // the mesh data was usable
  ~GlMesh() {
    // The three names are made together in MeshBuffers, so a zero _vao means there is nothing to
    // hand back.
    if (auto g = _owner.lock(); g && _vao) {
      g->_vaos.push_back(_vao);
      g->_buffers.push_back(_vbo);
      g->_buffers.push_back(_ibo);
    }
  }
};

// One placement in a merged batch, as last uploaded.
struct MergeEntry {
  uint64_t _serial;
  uint32_t _version;
  glm::mat4 _model;
  // The serial and version stand for the mesh data, so a batch is compared without reading
  // vertices. Matrices compare exactly: the smallest movement counts as a change.
  bool operator==(const MergeEntry& o) const {
    return _serial == o._serial && _version == o._version && _model == o._model;
  }
};

// A merged batch kept across frames: a still building is not rebuilt every frame.
struct MergeCache {
  // Has no destructor that frees these names: BeginFrame queues them when the batch goes stale,
  // and the rest die with the context.
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
  std::vector<MergeEntry> _entries;  // what the buffers hold
  int64_t _lastFrame = 0;            // frame it was last drawn in
};

// The GPU side of a texture, a render target or a quad's pixel source. _fbo and _depth stay 0
// until BeginPass draws into the texture, and _width and _height stay 0 until real storage has
// been allocated.
struct GlTexture {
  std::weak_ptr<GlGarbage> _owner;
  GLuint _tex = 0, _fbo = 0, _depth = 0;
  uint32_t _version = 0;
  int _width = 0, _height = 0;
  ~GlTexture() {
    if (auto g = _owner.lock()) {
      g->_textures.push_back(_tex);
      if (_fbo) g->_framebuffers.push_back(_fbo);
      if (_depth) g->_renderbuffers.push_back(_depth);
    }
  }
};

// Interleaved mesh vertex: position, normal, uv.
struct MeshVertex {
  glm::vec3 _p;
  glm::vec3 _n;
  glm::vec2 _uv;
};

// An id of 0 means the program was not built. A location of -1 means the linked program does not
// use that uniform; GL ignores a glUniform call on -1, so checks against it only save work.
struct Program {
  GLuint _id = 0;
  GLint _viewProj = -1, _mainTexST = -1, _mainTex = -1, _color = -1, _lightDir = -1, _lightColor = -1,
        _ambient = -1, _progress = -1, _alphaOnly = -1, _skyTop = -1, _skyHorizon = -1, _invViewProj = -1,
        _shadowMap = -1, _shadowMatrix = -1, _shadowOn = -1;
};

// A mesh of exactly 4096 vertices can still be merged; one of 4097 gets its own buffers even when
// it is drawn once.
constexpr size_t kMergeMaxVertices = 4096;  // larger meshes are drawn from their own buffers
constexpr int kShadowMapSize = 2048;        // px, square

}  // namespace

// All GL names and per-frame scratch of one backend. The vectors are members so that their memory
// is reused from draw to draw rather than allocated anew.
struct GlBackend::State {
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  bool _es = false;
  bool _videoInit = false;
  // Held strongly only here; the records on meshes and textures keep weak references. Its address
  // also identifies the backend: a record whose owner is not this list belongs to another backend
  // and is replaced.
  std::shared_ptr<GlGarbage> _garbage = std::make_shared<GlGarbage>();
  std::vector<Program> _programs;  // by Shader::index()
  std::vector<Program> _shadowPrograms;  // lit shaders built to sample the shadow map; else id 0
  Program _sky;
  GLuint _white = 0;
  GLuint _instanceVbo = 0;
  GLuint _particleVao = 0, _particleVbo = 0, _quadIbo = 0;
  // Number of quads the index buffer covers; it only grows.
  size_t _quadIboQuads = 0;
  GLuint _uiVao = 0, _uiVbo = 0, _uiIbo = 0;
  GLuint _emptyVao = 0;
  GLuint _shadowFbo = 0, _shadowTex = 0;  // the sun's depth map
  bool _inShadowPass = false;             // DrawMeshes writes depth only
  bool _receiveShadows = true;            // for the next DrawMeshes
  int _drawCalls = 0;
  double _drawSeconds = 0;  // s spent inside glDraw* this frame
  PassDesc _pass;
  glm::mat4 _overlayProj{1.0f};
  int _screenW = 1, _screenH = 1;
  std::vector<MeshVertex> _mergeVerts;
  std::vector<uint32_t> _mergeIdx;
  std::vector<glm::mat4> _instances;
  std::vector<MeshVertex> _scratch;
  std::vector<MergeEntry> _entries;                  // this draw's merge candidates
  std::vector<const DrawItem*> _mergeItems;          // and their placements
  // The pass number keeps the shadow pass and each camera pass apart. With one slot per material,
  // passes with different lists would overwrite each other's batch and force rebuilds every frame.
  std::map<std::pair<const Material*, int>, MergeCache> _mergeCache;  // by material and pass
  int64_t _frame = 0;
  int _passIndex = 0;                                // passes begun this frame
  uint64_t _nextSerial = 1;

  // Needs the context to be current on the calling thread. The lists are emptied at the end, so
  // that a name GL has since given out again is not deleted a second time.
  void FlushGarbage() {
    GlGarbage& g = *_garbage;
    if (!g._buffers.empty()) glDeleteBuffers(GLsizei(g._buffers.size()), g._buffers.data());
    if (!g._vaos.empty()) glDeleteVertexArrays(GLsizei(g._vaos.size()), g._vaos.data());
    if (!g._textures.empty()) glDeleteTextures(GLsizei(g._textures.size()), g._textures.data());
    if (!g._framebuffers.empty()) glDeleteFramebuffers(GLsizei(g._framebuffers.size()), g._framebuffers.data());
    if (!g._renderbuffers.empty()) glDeleteRenderbuffers(GLsizei(g._renderbuffers.size()), g._renderbuffers.data());
    g = GlGarbage();
  }
};

namespace {

// Counts only time this thread spends running, so waiting for the display or being descheduled
// does not show up in the result.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU time of this thread inside the driver's draw calls (a software GL shades vertices there).
struct DrawTimer {
  // Measures from construction to the end of the enclosing scope, which is why the draw calls sit
  // in small blocks of their own.
  explicit DrawTimer(GlBackend::State& s) : _s(s), _start(ThreadCpuSeconds()) {}
  ~DrawTimer() { _s._drawSeconds += ThreadCpuSeconds() - _start; }
  GlBackend::State& _s;
  double _start;  // s of thread CPU time
};

// Returns the shader name, or 0 after logging the driver's message. `name` appears only in that
// log line.
GLuint Compile(GLenum type, const std::string& src, const std::string& name) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("Shader \"" + name + "\": " + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " stage does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two stages and looks up its uniforms once, so that drawing needs no
// lookups by name. On failure it logs the reason and returns a Program with id 0; the caller
// decides whether that is fatal.
Program Link(const std::string& vs, const std::string& fs, const std::string& name) {
  Program p;
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return p;
  }
  p._id = glCreateProgram();
  glAttachShader(p._id, v);
  glAttachShader(p._id, f);
  glLinkProgram(p._id);
  // An attached shader is only marked for deletion here; GL frees it together with the program, so
  // the program needs no separate clean-up of its stages.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p._id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p._id, sizeof log, nullptr, log);
    Log::Error("Shader \"" + name + "\" does not link: " + log);
    glDeleteProgram(p._id);
    p._id = 0;
    return p;
  }
  auto loc = [&](const char* n) { return glGetUniformLocation(p._id, n); };
  p._viewProj = loc("uViewProj");
  p._mainTexST = loc("uMainTexST");
  p._mainTex = loc("uMainTex");
  p._color = loc("uColor");
  p._lightDir = loc("uLightDir");
  p._lightColor = loc("uLightColor");
  p._ambient = loc("uAmbient");
  p._progress = loc("uProgress");
  p._alphaOnly = loc("uAlphaOnly");
  p._skyTop = loc("uSkyTop");
  p._skyHorizon = loc("uSkyHorizon");
  p._invViewProj = loc("uInvViewProj");
  p._shadowMap = loc("uShadowMap");
  p._shadowMatrix = loc("uShadowMatrix");
  p._shadowOn = loc("uShadowOn");
  return p;
}

// Attribute layout shared by every program (see Shader.cpp).
void SetupMeshAttributes() {
  // The pointer argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at the time of
  // the call, and the result is stored in the bound vertex array. Both must therefore be bound
  // before this is called.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, _p));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, _n));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, _uv));
}

// Feeds the model matrix to attributes 4 to 7, one column each at byte offsets 0, 16, 32 and 48,
// since an attribute holds at most four floats. The divisor of 1 moves on once per instance
// instead of once per vertex. Leaves the instance buffer bound to GL_ARRAY_BUFFER.
void SetupInstanceAttributes(GLuint instanceVbo) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(GLuint(4 + i));
    glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), (void*)(sizeof(glm::vec4) * i));
    glVertexAttribDivisor(GLuint(4 + i), 1);
  }
}

// Alpha has its own factors so that coverage in the target adds up: 0.5 drawn over 0.5 gives 0.5 +
// 0.5 * 0.5 = 0.75, where the colour factors would give 0.5. Additive leaves the target's alpha as
// it was.
void SetBlend(BlendMode b) {
  switch (b) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

}  // namespace

GlBackend::GlBackend() : _s(std::make_unique<State>()) {}

GlBackend::~GlBackend() {
  State& s = *_s;
  if (s._context) {
    // The context must be current before GL names are deleted, and another one may have been made
    // current since the last frame.
    SDL_GL_MakeCurrent(s._window, s._context);
    s.FlushGarbage();
    // Names still owned by live meshes and textures die with the context.
    s._garbage.reset();
    SDL_GL_DeleteContext(s._context);
  }
  if (s._window) SDL_DestroyWindow(s._window);
  // Gives back this backend's own reference to the video subsystem; the extra one taken in Init
  // keeps it loaded.
  if (s._videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlBackend::IsEs() const { return _s->_es; }

// Opens the window and context, then creates everything the draw calls rely on. On failure it
// returns false with the reason in _failure and leaves what it has made so far to the destructor,
// which checks the context, window and video flag separately.
bool GlBackend::Init(const RenderConfig& config) {
  State& s = *_s;
  if (config._offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // Copied at once, because the second attempt can replace SDL's error text and the final
    // message quotes both.
    std::string why = SDL_GetError();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      _failure = "no video device (" + why + "; offscreen: " + SDL_GetError() + ")";
      return false;
    }
    Log::Warning("Renderer: no display (" + why + "), rendering offscreen");
  }
  s._videoInit = true;
  // Mesa's drivers leave allocations behind when they are unloaded, and reloading them costs
  // time: the video subsystem and the GL library stay loaded for the rest of the process.
  static const bool pinned = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
  (void)pinned;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config._offscreen) flags |= SDL_WINDOW_HIDDEN;
  struct Attempt {
    int _profile, _major, _minor;
  };
  // Tried in order: desktop GL first, GL ES when no desktop context can be made. _es records which
  // one won, and the shader prelude and the draw buffer calls depend on it.
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
  std::string errors;
  for (const Attempt& a : attempts) {
    // SDL reads these attributes when the window is created, so each attempt sets them first and
    // makes a new window instead of reusing the last one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a._profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a._major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a._minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    s._window = SDL_CreateWindow(config._title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(config._width, 1), std::max(config._height, 1), flags);
    if (s._window) s._context = SDL_GL_CreateContext(s._window);
    if (s._context) {
      s._es = a._profile == SDL_GL_CONTEXT_PROFILE_ES;
      break;
    }
    // Read before the window is destroyed, since that call could set an error of its own.
    errors += std::string(errors.empty() ? "" : "; ") + SDL_GetError();
    if (s._window) SDL_DestroyWindow(s._window);
    s._window = nullptr;
  }
  if (!s._context) {
    _failure = "no OpenGL 3.3 or GL ES 3.0 context (" + errors + ")";
    return false;
  }
  SDL_GL_MakeCurrent(s._window, s._context);
  SDL_GL_SetSwapInterval(config._vsync && !config._offscreen ? 1 : 0);
  Log::Info(std::string("Renderer: ") + (const char*)glGetString(GL_RENDERER) + ", " +
            (const char*)glGetString(GL_VERSION) + " (" + SDL_GetCurrentVideoDriver() + ")");

  std::string prelude = Shader::Prelude(s._es);
  // Programs are stored in the order of Shader::All() and looked up by Shader::index(), so the two
  // must agree.
  for (const Shader& sh : Shader::All()) {
    Program p = Link(prelude + Shader::VertexBody(), prelude + sh.FragmentBody(), sh.name());
    if (!p._id) {
      _failure = "shader \"" + sh.name() + "\" does not build";
      return false;
    }
    s._programs.push_back(p);
    // An entry is added for unlit shaders too, with id 0, so one index serves both vectors. A
    // failed shadow build also leaves 0 and does not stop Init; UseMaterial then falls back to the
    // plain program.
    Program shadowed;
    if (sh.lit()) {
      std::string sp = Shader::Prelude(s._es, true);
      shadowed = Link(sp + Shader::VertexBody(), sp + sh.FragmentBody(), sh.name() + " (shadows)");
    }
    s._shadowPrograms.push_back(shadowed);
  }
  s._sky = Link(prelude + Shader::SkyVertexBody(), prelude + Shader::SkyFragmentBody(), "Hidden/Sky");
  if (!s._sky._id) {
    _failure = "the sky shader does not build";
    return false;
  }

  // One white pixel, bound wherever a material or quad has no texture, so that the sampler always
  // has something to read. The filters are set because GL's default minifying filter expects
  // mipmaps and would leave this texture incomplete.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s._white);
  glBindTexture(GL_TEXTURE_2D, s._white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Must exist before the first mesh is uploaded: every mesh's vertex array records this buffer
  // name as the source of its instance matrices.
  glGenBuffers(1, &s._instanceVbo);

  glGenVertexArrays(1, &s._particleVao);
  glGenBuffers(1, &s._particleVbo);
  glGenBuffers(1, &s._quadIbo);
  // The vertex array remembers the buffer behind each attribute and the index buffer bound at the
  // end, so DrawParticles only binds the array. Attributes 1 and 4 to 7 stay disabled and take the
  // constants set at the end of Init.
  glBindVertexArray(s._particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s._particleVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, _position));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, _uv));
  glEnableVertexAttribArray(3);
  // GL_TRUE scales the colour bytes to 0..1, so 255 arrives in the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, _color));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s._quadIbo);

  glGenVertexArrays(1, &s._uiVao);
  glGenBuffers(1, &s._uiVbo);
  glGenBuffers(1, &s._uiIbo);
  glBindVertexArray(s._uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s._uiVbo);
  glEnableVertexAttribArray(0);
  // Two floats per position; GL fills the missing z with 0 and w with 1.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, _position));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, _uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, _color));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s._uiIbo);

  // A core profile refuses to draw without a bound vertex array, even for the sky, which reads no
  // vertex buffer.
  glGenVertexArrays(1, &s._emptyVao);
  glBindVertexArray(0);

  // The shadow map exists from the start so lit shaders always have a depth texture bound.
  glGenTextures(1, &s._shadowTex);
  glBindTexture(GL_TEXTURE_2D, s._shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a depth comparison instead of the depth: 1 where the reference
  // is less than or equal to the stored value, else 0. With linear filtering, neighbouring results
  // may be blended, which softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &s._shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s._shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s._shadowTex, 0);
  // The target has no colour attachment, so colour output is switched off. The setting belongs to
  // this framebuffer object and leaves the window's own unchanged; GL ES has only the plural call.
  if (!s._es) {
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  } else {
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Warning("Renderer: the shadow map target is incomplete; shadows are off");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Constant values of the attributes a vertex layout leaves out: white colour, a normal
  // towards the viewer and an identity model matrix.
  glVertexAttrib4f(1, 0, 0, -1, 0);
  glVertexAttrib4f(3, 1, 1, 1, 1);
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  glVertexAttrib4f(7, 0, 0, 0, 1);

  glFrontFace(GL_CW);  // cross(v1 - v0, v2 - v0) outwards is clockwise on screen (left-handed)
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  // Gives passes a valid screen size even before the first BeginFrame.
  DrawableSize(s._screenW, s._screenH);
  return true;
}

// The size in real pixels, which on a high-density display can exceed the window size. It is kept
// at 1 or more so that a minimised window cannot cause a division by zero; without a window the
// caller's values are only raised to 1.
void GlBackend::DrawableSize(int& width, int& height) {
  if (_s->_window) SDL_GL_GetDrawableSize(_s->_window, &width, &height);
  width = std::max(width, 1);
  height = std::max(height, 1);
}

int GlBackend::DrawCalls() const { return _s->_drawCalls; }
double GlBackend::DrawSeconds() const { return _s->_drawSeconds; }

// Resets the counters and frees stale names. Must run before the frame's passes, since the pass
// numbers that pick merged batches restart here.
void GlBackend::BeginFrame() {
  State& s = *_s;
  s._drawCalls = 0;
  s._drawSeconds = 0;
  ++s._frame;
  s._passIndex = 0;
  // Batches not drawn for a while (their material or camera is gone) give back their buffers.
  for (auto it = s._mergeCache.begin(); it != s._mergeCache.end();) {
    // A batch last drawn in frame 10 is kept through frame 130 and dropped in frame 131. Its names
    // are only queued here and deleted by FlushGarbage below.
    if (s._frame - it->second._lastFrame > 120) {
      s._garbage->_vaos.push_back(it->second._vao);
      s._garbage->_buffers.push_back(it->second._vbo);
      s._garbage->_buffers.push_back(it->second._ibo);
      it = s._mergeCache.erase(it);
    } else {
      ++it;
    }
  }
  s.FlushGarbage();
  DrawableSize(s._screenW, s._screenH);
}

namespace {

// Makes or refreshes the GPU copy of a texture; returns its GL name.
GLuint BindTextureObject(GlBackend::State&, const Texture* t);

}  // namespace

// The GPU copy of a texture or render target, made or refreshed as needed.
static GlTexture* TextureGpu(const std::shared_ptr<GlGarbage>& garbage, std::shared_ptr<void>& slot, bool& fresh) {
  // The slot is a shared_ptr<void>, yet the GlTexture destructor still runs when it is released,
  // because the pointer was made with its real type.
  auto* gt = static_cast<GlTexture*>(slot.get());
  fresh = false;
  if (!gt || gt->_owner.lock() != garbage) {
    auto made = std::make_shared<GlTexture>();
    made->_owner = garbage;
    glGenTextures(1, &made->_tex);
    // Releases a record left by another backend; its destructor queues the names with that backend
    // if it still exists. The new texture has a name but no storage, which `fresh` tells the
    // caller to supply.
    slot = made;
    gt = made.get();
    fresh = true;
  }
  return gt;
}

namespace {

// Acts on the texture bound to the active unit, so the caller binds it first. No mipmaps are used,
// hence the plain minifying filters.
void ApplySampler(const Texture& t) {
  GLint filter = t.filter() == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = t.wrap() == Texture::Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// May bind and upload through the active texture unit, so callers select unit 0 first; on unit 1
// it would push out the shadow map. It does not promise to leave the texture bound, so callers
// bind the returned name themselves.
GLuint BindTextureObject(GlBackend::State& s, const Texture* t) {
  if (!t) return s._white;
  auto& slot = const_cast<Texture*>(t)->_gpu;
  bool fresh = false;
  GlTexture* gt = TextureGpu(s._garbage, slot, fresh);
  if (t->IsRenderTarget()) {
    // Drawn into by a camera; nothing to upload. Before its first pass it samples black.
    if (fresh) {
      glBindTexture(GL_TEXTURE_2D, gt->_tex);
      const uint8_t black[4] = {0, 0, 0, 255};
      // The 1x1 placeholder does not touch _width or _fbo, so BeginPass still sees that the real
      // storage has to be allocated.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
      ApplySampler(*t);
    }
    return gt->_tex;
  }
  glBindTexture(GL_TEXTURE_2D, gt->_tex);
  if (gt->_version == t->Version()) return gt->_tex;
  auto* mt = const_cast<Texture*>(t);
  // Rows are tightly packed, so no padding between them may be assumed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The whole image goes up when the storage is new or has another size, or when the version
  // changed without a range of changed rows. Otherwise only rows y0 up to but not including y1 are
  // sent: a range of 10 to 14 uploads 4 rows.
  if (fresh || gt->_width != t->width() || gt->_height != t->height() || t->DirtyY0() == t->DirtyY1()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(t->width(), 1), std::max(t->height(), 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, t->Pixels().empty() ? nullptr : t->Pixels().data());
    gt->_width = t->width();
    gt->_height = t->height();
  } else {
    // Only the changed rows (a glyph atlas gains a few glyphs per frame).
    int y0 = t->DirtyY0(), y1 = t->DirtyY1();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, t->width(), y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    t->Pixels().data() + size_t(y0) * t->width() * 4);
  }
  ApplySampler(*t);
  // Cleared only after the upload, so that the next range starts from what the GPU now holds.
  mt->ClearDirty();
  gt->_version = t->Version();
  return gt->_tex;
}

}  // namespace

// Applies to later DrawMeshes calls in the pass. BeginPass turns it back on, so it has to be
// called after that.
void GlBackend::SetReceiveShadows(bool on) { _s->_receiveShadows = on; }

// Sends later DrawMeshes calls to the sun's depth map until BeginPass ends the mode. It has to
// come before the camera passes that sample the map.
void GlBackend::BeginShadowPass(const glm::mat4& lightViewProj) {
  State& s = *_s;
  ++s._passIndex;
  s._inShadowPass = true;
  s._pass = PassDesc();
  s._pass._viewProj = lightViewProj;
  // Not sampled while it is being drawn into.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, s._shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Clearing obeys the depth mask, and the last material or overlay may have turned it off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // Pushed back a little so lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
}

// Chooses the target, clears it as asked and resets the state that earlier passes, materials or
// the overlay may have changed. The description is copied, but _target is a plain pointer that
// must stay valid during this call.
void GlBackend::BeginPass(const PassDesc& pass) {
  State& s = *_s;
  s._pass = pass;
  ++s._passIndex;
  s._inShadowPass = false;
  s._receiveShadows = true;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s._shadowTex);
  glActiveTexture(GL_TEXTURE0);
  if (pass._target) {
    RenderTexture* rt = pass._target;
    bool fresh = false;
    GlTexture* gt = TextureGpu(s._garbage, rt->_gpu, fresh);
    // Allocates colour and depth storage on first use or when the size changed. A texture that was
    // sampled earlier has a record but no framebuffer, which the last test catches.
    if (fresh || gt->_width != rt->width() || gt->_height != rt->height() || !gt->_fbo) {
      glBindTexture(GL_TEXTURE_2D, gt->_tex);
      // Storage without content: what it shows before being drawn is undefined, so a new target
      // should start with a pass that clears or fills it.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      ApplySampler(*rt);
      if (!gt->_fbo) glGenFramebuffers(1, &gt->_fbo);
      if (!gt->_depth) glGenRenderbuffers(1, &gt->_depth);
      glBindRenderbuffer(GL_RENDERBUFFER, gt->_depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt->width(), rt->height());
      glBindFramebuffer(GL_FRAMEBUFFER, gt->_fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt->_tex, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gt->_depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("RenderTexture \"" + rt->path() + "\": the render target is incomplete");
      gt->_width = rt->width();
      gt->_height = rt->height();
      gt->_version = rt->Version();
      rt->SetNativeHandle(gt->_tex);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gt->_fbo);
    glViewport(0, 0, rt->width(), rt->height());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s._screenW, s._screenH);
  }
  // Clears are limited by the scissor box and by the write masks, so these three are reset before
  // the switch below.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (pass._clear) {
    case CameraClearFlags::SolidColor:
      glClearColor(pass._background.r, pass._background.g, pass._background.b, pass._background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Skybox:
      // Colour is not cleared because the sky is drawn over it. With the depth test off GL writes
      // no depth either, so the cleared depth stays and all later geometry lands in front.
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glDisable(GL_BLEND);
      glUseProgram(s._sky._id);
      glUniform3f(s._sky._skyTop, pass._skyTop.r, pass._skyTop.g, pass._skyTop.b);
      glUniform3f(s._sky._skyHorizon, pass._skyHorizon.r, pass._skyHorizon.g, pass._skyHorizon.b);
      {
        // The inverse turns clip positions back into world space for the sky shader.
        glm::mat4 inv = glm::inverse(pass._viewProj);
        glUniformMatrix4fv(s._sky._invViewProj, 1, GL_FALSE, &inv[0][0]);
      }
      glBindVertexArray(s._emptyVao);
      {
        DrawTimer t(s);
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
      ++s._drawCalls;
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

namespace {

// Makes a material's program current and sets its uniforms, blending, depth writes and texture.
// Uniforms are set again on every call, because a program is shared by all materials with its
// shader.
void UseMaterial(GlBackend::State& s, const Material& m, const PassDesc& pass, const Program*& out) {
  const Shader* sh = m.shader();
  const Program& shadowed = s._shadowPrograms[size_t(sh->index())];
  // The shadow variant is used only if the pass has shadows and that variant was built; otherwise
  // the plain program draws the same surface unshadowed.
  const Program& p = pass._shadows && shadowed._id ? shadowed : s._programs[size_t(sh->index())];
  out = &p;
  glUseProgram(p._id);
  SetBlend(sh->blend());
  glDepthMask(sh->zWrite() ? GL_TRUE : GL_FALSE);
  glUniformMatrix4fv(p._viewProj, 1, GL_FALSE, &pass._viewProj[0][0]);
  glm::vec2 st = m.mainTextureScale(), off = m.mainTextureOffset();
  glUniform4f(p._mainTexST, st.x, st.y, off.x, off.y);
  const Color& c = m.color();
  glUniform4f(p._color, c.r, c.g, c.b, c.a);
  if (p._lightDir >= 0) {
    glUniform3f(p._lightDir, pass._lightDir.x, pass._lightDir.y, pass._lightDir.z);
    glUniform3f(p._lightColor, pass._lightColor.r, pass._lightColor.g, pass._lightColor.b);
    glUniform3f(p._ambient, pass._ambient.r, pass._ambient.g, pass._ambient.b);
  }
  if (p._shadowMap >= 0) {
    // The shadow map stays bound on unit 1 for the whole pass (see BeginPass).
    glUniform1f(p._shadowOn, pass._shadows && s._receiveShadows ? 1.0f : 0.0f);
    if (pass._shadows) glUniformMatrix4fv(p._shadowMatrix, 1, GL_FALSE, &pass._shadowMatrix[0][0]);
    // Set even when receiving is off: a sampler left at its default unit 0 would find the colour
    // texture where it expects a depth map.
    glUniform1i(p._shadowMap, 1);
  }
  if (p._progress >= 0) glUniform1f(p._progress, m.GetFloat("_Progress"));
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(p._mainTex, 0);
  glBindTexture(GL_TEXTURE_2D, BindTextureObject(s, m.mainTexture().get()));
}

// Checks every index, because GL would otherwise read past the vertex buffer and the merge code
// past its arrays. The cost is why MeshRecord remembers the result for each version.
bool MeshUsable(const Mesh& m) {
  size_t n = m._vertices.size();
  if (n == 0 || m._triangles.size() < 3) return false;
  for (uint32_t i : m._triangles)
    if (i >= n) return false;
  return true;
}

// Interleaves a mesh's arrays (missing normals and uvs get defaults).
void Interleave(const Mesh& m, std::vector<MeshVertex>& out) {
  size_t n = m._vertices.size();
  out.resize(n);
  // Optional arrays count only if they match the vertex count exactly; a partly filled one is
  // treated as missing.
  bool hasN = m._normals.size() == n, hasUv = m._uv.size() == n;
  for (size_t i = 0; i < n; ++i)
    out[i] = {m._vertices[i], hasN ? m._normals[i] : glm::vec3(0, 1, 0), hasUv ? m._uv[i] : glm::vec2(0.0f)};
}

// The backend's record of a mesh, its data checked once per version.
GlMesh* MeshRecord(GlBackend::State& s, const Mesh& mesh) {
  // The record is stored on the mesh itself, through a const_cast, since drawing takes meshes as
  // const.
  auto& slot = const_cast<Mesh&>(mesh)._gpu;
  auto* gm = static_cast<GlMesh*>(slot.get());
  if (!gm || gm->_owner.lock() != s._garbage) {
    auto made = std::make_shared<GlMesh>();
    made->_owner = s._garbage;
    made->_serial = s._nextSerial++;
    slot = made;
    gm = made.get();
  }
  // A new record starts at version 0 and counts as unchecked while the mesh's version differs from
  // that. An unusable mesh is logged once per version, not once per frame.
  if (gm->_version != mesh.Version()) {
    gm->_version = mesh.Version();
    gm->_valid = MeshUsable(mesh);
    if (!gm->_valid)
      Log::Error("Mesh \"" + mesh.path() + "\": not drawn: it has no triangles or an index past its " +
                 std::to_string(mesh._vertices.size()) + " vertices");
  }
  return gm;
}

// The record with the mesh's own buffers filled (instanced and big meshes).
GlMesh* MeshBuffers(GlBackend::State& s, const Mesh& mesh) {
  GlMesh* gm = MeshRecord(s, mesh);
  // An invalid mesh comes back without buffers, so callers test _valid before drawing.
  if (!gm->_valid || gm->_uploaded == mesh.Version()) return gm;
  if (!gm->_vao) {
    glGenVertexArrays(1, &gm->_vao);
    glGenBuffers(1, &gm->_vbo);
    glGenBuffers(1, &gm->_ibo);
    // The vertex array is bound first so that it records both attribute layouts and the index
    // buffer.
    glBindVertexArray(gm->_vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm->_vbo);
    SetupMeshAttributes();
    SetupInstanceAttributes(s._instanceVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->_ibo);
  }
  Interleave(mesh, s._scratch);
  glBindVertexArray(gm->_vao);
  // Bound again because setting up the instance attributes leaves the instance buffer bound, and a
  // vertex array does not restore this binding. The index buffer does come back with the array.
  glBindBuffer(GL_ARRAY_BUFFER, gm->_vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s._scratch.size() * sizeof(MeshVertex)), s._scratch.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh._triangles.size() * sizeof(uint32_t)), mesh._triangles.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  gm->_indexCount = GLsizei(mesh._triangles.size());
  gm->_uploaded = mesh.Version();
  return gm;
}

}  // namespace

// Draws all placements of one material in as few calls as it can. Only neighbouring items with the
// same mesh are grouped, so the order of the items matters: small valid meshes A A B C A give one
// instanced draw for the first two and one merged draw for the other three.
void GlBackend::DrawMeshes(const Material& material, const DrawItem* items, size_t count) {
  if (count == 0) return;
  State& s = *_s;
  const Program* p = nullptr;
  if (s._inShadowPass) {
    // Depth only: any program writes it; the plain colour one is the cheapest.
    const Program& depth = s._programs[size_t(Shader::Find("Unlit/Color")->index())];
    glUseProgram(depth._id);
    glUniformMatrix4fv(depth._viewProj, 1, GL_FALSE, &s._pass._viewProj[0][0]);
    glUniform4f(depth._mainTexST, 1, 1, 0, 0);
  } else {
    UseMaterial(s, material, s._pass, p);
  }
  s._entries.clear();
  s._mergeItems.clear();
  for (size_t i = 0; i < count;) {
    const Mesh* mesh = items[i]._mesh;
    size_t j = i + 1;
    while (j < count && items[j]._mesh == mesh) ++j;
    size_t group = j - i;
    if (group >= 2 || mesh->_vertices.size() > kMergeMaxVertices) {
      // Many copies of one mesh, or a big mesh: instanced from its own buffers.
      GlMesh* gm = MeshBuffers(s, *mesh);
      if (gm->_valid) {
        s._instances.resize(group);
        for (size_t k = 0; k < group; ++k) s._instances[k] = items[i + k]._model;
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, s._instanceVbo);
        // Replaces the contents for each group. The vertex arrays refer to this buffer by name, so
        // they pick up the new matrices.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(group * sizeof(glm::mat4)), s._instances.data(), GL_STREAM_DRAW);
        glBindVertexArray(gm->_vao);
        DrawTimer t(s);
        glDrawElementsInstanced(GL_TRIANGLES, gm->_indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(group));
        ++s._drawCalls;
      }
    } else if (GlMesh* gm = MeshRecord(s, *mesh); gm->_valid) {
      // A one-off small mesh (a building piece, a fragment): merged into one world-space batch.
      s._entries.push_back({gm->_serial, mesh->Version(), items[i]._model});
      // Points into the caller's array, which is enough because the batch is built before this
      // call returns.
      s._mergeItems.push_back(&items[i]);
    }
    i = j;
  }
  glBindVertexArray(0);
  if (s._entries.empty()) return;

  // Batches are found by material address and pass number, so a still scene reuses them as long as
  // its passes run in the same order each frame. A second draw with the same material in one pass
  // shares the slot and refills it if its list differs.
  MergeCache& c = s._mergeCache[{&material, s._passIndex}];
  c._lastFrame = s._frame;
  if (!c._vao) {
    glGenVertexArrays(1, &c._vao);
    glGenBuffers(1, &c._vbo);
    glGenBuffers(1, &c._ibo);
    glBindVertexArray(c._vao);
    glBindBuffer(GL_ARRAY_BUFFER, c._vbo);
    // No instance attributes here: the vertices are already in world space, and attributes 4 to 7
    // fall back to the constant identity matrix from Init.
    SetupMeshAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c._ibo);
  }
  glBindVertexArray(c._vao);
  // The comparison includes order, so the same pieces in another order also cause a rebuild.
  if (c._entries != s._entries) {
    // Something moved, changed or came and went: rebuild the batch in world space.
    s._mergeVerts.clear();
    s._mergeIdx.clear();
    for (const DrawItem* item : s._mergeItems) {
      const Mesh& m = *item->_mesh;
      size_t n = m._vertices.size();
      const glm::mat4& model = item->_model;
      glm::mat3 rot(model);
      // The inverse transpose keeps normals at right angles to stretched surfaces: a scale of (2,
      // 1, 1) multiplies a normal's x by 0.5, not 2. Lengths are not restored here.
      glm::mat3 normalMat = glm::transpose(glm::inverse(rot));
      glm::vec3 t(model[3]);
      uint32_t base = uint32_t(s._mergeVerts.size());
      s._mergeVerts.resize(base + n);
      MeshVertex* out = &s._mergeVerts[base];
      bool hasN = m._normals.size() == n, hasUv = m._uv.size() == n;
      for (size_t k = 0; k < n; ++k) {
        out[k]._p = rot * m._vertices[k] + t;
        out[k]._n = normalMat * (hasN ? m._normals[k] : glm::vec3(0, 1, 0));
        out[k]._uv = hasUv ? m._uv[k] : glm::vec2(0.0f);
      }
      size_t ib = s._mergeIdx.size();
      s._mergeIdx.resize(ib + m._triangles.size());
      // Indices are shifted past the vertices already in the batch: after a first mesh of 24
      // vertices, index 0 of the second becomes 24.
      for (size_t k = 0; k < m._triangles.size(); ++k) s._mergeIdx[ib + k] = m._triangles[k] + base;
    }
    glBindBuffer(GL_ARRAY_BUFFER, c._vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s._mergeVerts.size() * sizeof(MeshVertex)), s._mergeVerts.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s._mergeIdx.size() * sizeof(uint32_t)), s._mergeIdx.data(),
                 GL_DYNAMIC_DRAW);
    c._indexCount = GLsizei(s._mergeIdx.size());
    // Done after the upload, so the stored list describes what the buffers hold. Swapping avoids a
    // copy; the old list left in _entries is cleared by the next draw.
    c._entries.swap(s._entries);
  }
  {
    DrawTimer t(s);
    glDrawElements(GL_TRIANGLES, c._indexCount, GL_UNSIGNED_INT, nullptr);
  }
  ++s._drawCalls;
  glBindVertexArray(0);
}

namespace {
// Fills the shared index buffer for at least `quads` quads. Growth at least doubles, so slowly
// rising particle counts seldom cause a refill: with 100 quads held, a request for 101 makes 200.
void EnsureQuadIndices(GlBackend::State& s, size_t quads) {
  if (quads <= s._quadIboQuads) return;
  size_t n = std::max(quads, s._quadIboQuads * 2);
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    uint32_t b = uint32_t(q * 4);
    // Corners run counter-clockwise as the camera sees them; culling is off for billboards.
    const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::memcpy(&idx[q * 6], tri, sizeof tri);
  }
  // Binding the vertex array also binds _quadIbo, which the upload below relies on.
  glBindVertexArray(s._particleVao);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  s._quadIboQuads = n;
}
}  // namespace

// Every four vertices form one quad and leftovers are ignored: 10 vertices draw 2 quads and upload
// 8. Positions are used as world positions, since the model matrix attributes stay at identity.
void GlBackend::DrawParticles(const Material& material, const ColorVertex* vertices, size_t vertexCount) {
  size_t quads = vertexCount / 4;
  if (quads == 0) return;
  State& s = *_s;
  const Program* p = nullptr;
  UseMaterial(s, material, s._pass, p);
  glDisable(GL_CULL_FACE);
  EnsureQuadIndices(s, quads);
  glBindVertexArray(s._particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s._particleVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads * 4 * sizeof(ColorVertex)), vertices, GL_STREAM_DRAW);
  {
    DrawTimer t(s);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
  }
  ++s._drawCalls;
  glBindVertexArray(0);
  // Restores what BeginPass set, because DrawMeshes counts on culling without turning it on.
  glEnable(GL_CULL_FACE);
}

// Prepares drawing to the window in units of width by height, origin at the bottom left and y up.
// For a width of 800, x = 0, 400 and 800 map to -1, 0 and 1. The viewport uses the real pixel
// size, so a different overlay size is stretched to fit.
void GlBackend::BeginOverlay(int width, int height) {
  State& s = *_s;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, s._screenW, s._screenH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  s._overlayProj = glm::mat4(1.0f);
  s._overlayProj[0][0] = 2.0f / float(std::max(width, 1));
  s._overlayProj[1][1] = 2.0f / float(std::max(height, 1));
  s._overlayProj[3][0] = -1.0f;
  s._overlayProj[3][1] = -1.0f;
}

// Uploads the vertices that later DrawQuadRange calls index into, so it has to run before them; a
// new call replaces the previous set.
void GlBackend::SetQuadVertices(const QuadVertex* vertices, size_t vertexCount) {
  State& s = *_s;
  glBindVertexArray(s._uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s._uiVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(QuadVertex)), vertices, GL_STREAM_DRAW);
  glBindVertexArray(0);
}

// Draws one run of indices with a single texture and clip rectangle. Relies on BeginOverlay for
// the projection and on SetQuadVertices for the vertices.
void GlBackend::DrawQuadRange(const QuadTexture& tex, const uint32_t* indices, size_t indexCount,
                              const ClipRect& clip) {
  if (indexCount == 0) return;
  State& s = *_s;
  const Program& p = s._programs[size_t(Shader::Find("UI/Default")->index())];
  glUseProgram(p._id);
  SetBlend(BlendMode::Alpha);
  glUniformMatrix4fv(p._viewProj, 1, GL_FALSE, &s._overlayProj[0][0]);
  glUniform4f(p._mainTexST, 1, 1, 0, 0);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(p._mainTex, 0);
  float alphaOnly = 0;
  GLuint name = s._white;
  // The first source present wins: an engine texture, then a GL name used as it is, then raw
  // pixels cached in the caller's slot. With none of them the quad uses the white pixel.
  if (tex._texture) {
    name = BindTextureObject(s, tex._texture);
  } else if (tex._nativeHandle) {
    name = tex._nativeHandle;
  } else if (tex._pixels && tex._gpu && tex._width > 0 && tex._height > 0) {
    bool fresh = false;
    GlTexture* gt = TextureGpu(s._garbage, *tex._gpu, fresh);
    glBindTexture(GL_TEXTURE_2D, gt->_tex);
    if (fresh || gt->_version != tex._version) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // Alpha-only pixels take one byte each and arrive in the red channel; uAlphaOnly tells the
      // shader which kind it is reading.
      GLenum fmt = tex._alphaOnly ? GL_RED : GL_RGBA;
      glTexImage2D(GL_TEXTURE_2D, 0, tex._alphaOnly ? GL_R8 : GL_RGBA8, tex._width, tex._height, 0, fmt,
                   GL_UNSIGNED_BYTE, tex._pixels);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gt->_version = tex._version;
      gt->_width = tex._width;
      gt->_height = tex._height;
    }
    name = gt->_tex;
    alphaOnly = tex._alphaOnly ? 1.0f : 0.0f;
  }
  glBindTexture(GL_TEXTURE_2D, name);
  glUniform1f(p._alphaOnly, alphaOnly);
  if (clip.Enabled()) {
    glEnable(GL_SCISSOR_TEST);
    // GL takes the rectangle in framebuffer pixels from the bottom-left corner, not in overlay
    // units.
    glScissor(clip._x, clip._y, clip._width, clip._height);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glBindVertexArray(s._uiVao);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(uint32_t)), indices, GL_STREAM_DRAW);
  {
    DrawTimer t(s);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
  }
  ++s._drawCalls;
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
}

// Copies the window's image into `out`, top row first. It has to run before Present, because the
// contents of the back buffer are undefined after a swap.
bool GlBackend::ReadPixels(PixelBuffer& out) {
  State& s = *_s;
  int w = s._screenW, h = s._screenH;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> rows(size_t(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  out._width = w;
  out._height = h;
  out._rgba.resize(rows.size());
  size_t stride = size_t(w) * 4;
  // GL's rows start at the bottom; images start at the top.
  for (int y = 0; y < h; ++y) std::memcpy(&out._rgba[stride * y], &rows[stride * (h - 1 - y)], stride);
  return glGetError() == GL_NO_ERROR;
}

void GlBackend::Present() {
  if (_s->_window) SDL_GL_SwapWindow(_s->_window);
}

}  // namespace engine
