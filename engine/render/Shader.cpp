/*
 * Holds the GLSL of the built-in shaders as string literals, plus a table giving each named shader
 * its fragment body, blending, depth writing and queue. All() builds the table on first use, and
 * Find and Default hand out pointers into it. The bodies have no version line, so Prelude() must
 * be put in front before compiling. Names and types of the varyings have to agree between a vertex
 * body and the fragment body linked with it.
 */
#include "engine/render/Shader.h"

namespace engine {

namespace {

// Attribute locations: 0 position, 1 normal, 2 uv, 3 colour, 4..7 instance model matrix.
// Meshes leave the colour constant white; particles and UI leave the matrix at identity.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef SHADOWS
out vec3 vWorld;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The cofactor matrix is the inverse transpose times the determinant: it keeps normals
  // perpendicular under non-uniform scale at the cost of three cross products.
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vNormal = cof * aNormal * sign(dot(c0, cross(c1, c2)));
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  vColor = aColor;
#ifdef SHADOWS
  vWorld = world.xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

// Lambert term: the cosine between the normal and the reversed light direction, cut at 0 so faces
// turned away get ambient light alone. uLightDir must be of unit length and point away from the
// light. uShadowMatrix must map world positions to 0..1, as the result is used directly as texture
// coordinates and depth. With three taps lit and one shadowed, lit is 3 and the sun's share
// becomes 0.75; points outside the map stay fully lit.
const char* kDiffuse = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
#ifdef SHADOWS
in vec3 vWorld;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowOn;
#endif
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
  if (uShadowOn > 0.5 && diffuse > 0.0) {
    vec4 sc = uShadowMatrix * vec4(vWorld, 1.0);
    vec3 p = sc.xyz / sc.w;
    // Surfaces beyond the far end of the sun's view are behind every caster.
    p.z = min(p.z, 0.99999);
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0) {
      // Four filtered taps soften the edge.
      vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
      float lit = 0.0;
      lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
      lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
      lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
      lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
      diffuse *= lit * 0.25;
    }
  }
#endif
  vec4 albedo = texture(uMainTex, vUv) * uColor;
  fragColor = vec4(albedo.rgb * (uAmbient + uLightColor * diffuse), albedo.a);
}
)";

// Reads none of the varyings written by kVertex, which GLSL allows.
const char* kUnlitColor = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Serves both Unlit/Texture and Unlit/Transparent, which differ just in their table settings.
const char* kUnlitTexture = R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, vUv) * uColor; }
)";

// Passing x first to atan puts zero at the top. A point to the right gives 0.25 and one to the
// left gives -0.25, lifted to 0.75, so uProgress 0.5 keeps the right half.
const char* kProgress = R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uProgress;
out vec4 fragColor;
void main() {
  vec2 d = vUv - vec2(0.5);
  // Angle measured clockwise from the top, as a fraction of a turn.
  float a = atan(d.x, d.y) / 6.28318530718;
  if (a < 0.0) a += 1.0;
  if (a > uProgress) discard;
  fragColor = texture(uMainTex, vUv) * uColor;
}
)";

// The additive and alpha particle shaders share this body; the blend mode in the table makes the
// difference. The vertex colour varies within a draw, while uColor tints the whole of it.
const char* kParticle = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, vUv) * vColor * uColor; }
)";

// uAlphaOnly acts as a switch: 0 keeps the texel, 1 turns it into white with red as alpha, so the
// vertex colour alone decides a glyph's tint.
const char* kUi = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uMainTex, vUv);
  // Single-channel images (glyph atlases) carry coverage in red.
  t = mix(t, vec4(1.0, 1.0, 1.0, t.r), uAlphaOnly);
  fragColor = t * vColor;
}
)";

// Needs no vertex attributes, just a draw of three vertices: ids 0, 1 and 2 give corners (-1,-1),
// (3,-1) and (-1,3). Depth comes out as exactly 1, so against a buffer cleared to 1 a depth test
// must accept equal values.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDirection;
void main() {
  // One triangle covering the screen, at the far plane; the view ray of each corner.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Interpolated directions are not of unit length; after normalizing, y is the sine of the
// elevation. At 0.275, halfway to 0.55, the two colours mix equally.
const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
void main() {
  // Horizon colour at and below the horizon, the top colour from about 35 degrees up.
  float up = normalize(vDirection).y;
  fragColor = vec4(mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.55, up)), 1.0);
}
)";

std::vector<Shader> MakeShaders() {
  std::vector<Shader> s;
  auto add = [&](const char* name, BlendMode b, bool lit, bool zWrite, int queue, const char* frag) {
    // The size is read before the new entry goes in, so the first index is 0 and each index equals
    // its position.
    s.emplace_back(name, int(s.size()), b, lit, zWrite, queue, frag);
  };
  // Must stay the first entry, because Default() returns element 0.
  add("Mobile/Diffuse", BlendMode::Opaque, true, true, 2000, kDiffuse);
  add("Unlit/Color", BlendMode::Opaque, false, true, 2000, kUnlitColor);
  add("Unlit/Texture", BlendMode::Opaque, false, true, 2000, kUnlitTexture);
  // Blended entries leave depth unwritten so that they do not hide other blended surfaces drawn
  // after them.
  add("Unlit/Transparent", BlendMode::Alpha, false, false, 3000, kUnlitTexture);
  add("Unlit/Progress", BlendMode::Alpha, false, false, 3000, kProgress);
  add("Particles/Additive", BlendMode::Additive, false, false, 3000, kParticle);
  add("Particles/Alpha", BlendMode::Alpha, false, false, 3000, kParticle);
  add("UI/Default", BlendMode::Alpha, false, false, 4000, kUi);
  return s;
}

}  // namespace

const std::vector<Shader>& Shader::All() {
  // Built once and then const, so pointers into the vector stay valid for the rest of the run.
  static const std::vector<Shader> shaders = MakeShaders();
  return shaders;
}

const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : All())
    if (s.name() == name) return &s;
  return nullptr;
}

const Shader* Shader::Default() { return &All()[0]; }

const char* Shader::VertexBody() { return kVertex; }
const char* Shader::SkyVertexBody() { return kSkyVertex; }
const char* Shader::SkyFragmentBody() { return kSkyFragment; }

// GLSL wants #version ahead of other statements, so the define is appended after it. GLSL ES gives
// fragment floats and sampler2DShadow no default precision, so leaving out those statements would
// break compilation there.
std::string Shader::Prelude(bool es, bool shadows) {
  std::string p = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                     : "#version 330 core\n";
  if (shadows) p += "#define SHADOWS 1\n";
  return p;
}

}  // namespace engine
