/*
 * Turns OBJ text into a single mesh. Load reads the file and hands its text to Parse, which goes
 * through it line by line, collecting positions, uvs and normals in separate lists. Face corners
 * pick from those lists by index and become mesh vertices, so data must appear before the faces
 * that use it. The first malformed line ends the import with a logged error and a null result.
 */
#include "engine/render/ObjLoader.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Cuts the next word off the front of s, so repeated calls walk along the line. An empty result
// means nothing is left.
std::string_view NextToken(std::string_view& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) {
    s = {};
    return {};
  }
  s.remove_prefix(b);
  size_t e = s.find_first_of(" \t\r");
  std::string_view t = s.substr(0, e);
  s.remove_prefix(e == std::string_view::npos ? s.size() : e);
  return t;
}

bool ParseFloat(std::string_view t, float& out) {
  if (t.empty()) return false;
  // std::from_chars does not accept a leading plus sign.
  if (t.front() == '+') t.remove_prefix(1);
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  // The whole token must be consumed, so "1.5x" is rejected rather than read as 1.5.
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ParseInt(std::string_view t, int& out) {
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

}  // namespace

std::shared_ptr<Mesh> ObjLoader::Parse(const std::string& text, const std::string& file) {
  std::vector<glm::vec3> pos, nrm;
  std::vector<glm::vec2> tex;
  auto mesh = std::make_shared<Mesh>();
  // Corners with the same three indices share one vertex, while a different uv or normal splits
  // it. A cube with 8 positions and a normal per side ends up with 24 vertices.
  std::map<std::tuple<int, int, int>, uint32_t> remap;  // (v, vt, vn) -> vertex
  bool anyNormal = false, allNormals = true;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    Log::Error(file + ":" + std::to_string(lineNo) + ": " + what);
    return nullptr;
  };
  std::istringstream in(text);
  std::string lineText;
  while (std::getline(in, lineText)) {
    ++lineNo;
    std::string_view line(lineText);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string_view key = NextToken(line);
    if (key.empty()) continue;
    if (key == "v" || key == "vn" || key == "vt") {
      // Further numbers on the line, such as a third uv value, are not read.
      int want = key == "vt" ? 2 : 3;
      float x[3] = {0, 0, 0};
      for (int i = 0; i < want; ++i) {
        std::string_view t = NextToken(line);
        if (!ParseFloat(t, x[i])) {
          // Built by appending: GCC 12 at -O3 misreports the chained form (-Wrestrict).
          std::string msg = "\"";
          msg.append(key).append("\" needs ").append(std::to_string(want)).append(" numbers, got \"").append(t).append("\"");
          return fail(msg);
        }
      }
      if (key == "v") pos.emplace_back(x[0], x[1], x[2]);
      else if (key == "vn") nrm.emplace_back(x[0], x[1], x[2]);
      else tex.emplace_back(x[0], x[1]);
    } else if (key == "f") {
      std::vector<uint32_t> face;
      for (std::string_view t = NextToken(line); !t.empty(); t = NextToken(line)) {
        // OBJ indices start at 1, which leaves 0 free to mean that a part was not given.
        int idx[3] = {0, 0, 0};
        int part = 0;
        // Splits the corner at its slashes: "7//3" gives 7, 0, 3, and a plain "7" stops after the
        // first part.
        for (size_t start = 0; part < 3; ++part) {
          size_t slash = t.find('/', start);
          std::string_view p = t.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
          if (!p.empty() && !ParseInt(p, idx[part])) return fail("bad face index \"" + std::string(t) + "\"");
          if (part == 0 && p.empty()) return fail("face corner \"" + std::string(t) + "\" has no position index");
          if (slash == std::string_view::npos) break;
          start = slash + 1;
        }
        const int counts[3] = {int(pos.size()), int(tex.size()), int(nrm.size())};
        for (int k = 0; k < 3; ++k) {
          // Negative indices count back from the data read so far: with 8 positions, -1 becomes 8.
          // For a position, -9 becomes 0 and is rejected below.
          if (idx[k] < 0) idx[k] += counts[k] + 1;  // relative to the end
          if (idx[k] == 0 && k > 0) continue;       // not given
          if (idx[k] < 1 || idx[k] > counts[k])
            return fail("face index " + std::string(t) + " refers to " + (k == 0 ? "vertex" : k == 1 ? "uv" : "normal") +
                        " " + std::to_string(idx[k]) + " of " + std::to_string(counts[k]));
        }
        auto keyT = std::make_tuple(idx[0], idx[1], idx[2]);
        auto it = remap.find(keyT);
        if (it == remap.end()) {
          glm::vec3 p = pos[size_t(idx[0] - 1)];
          mesh->_vertices.emplace_back(-p.x, p.y, p.z);
          // A missing uv still adds an entry, keeping the arrays the same length as the vertices.
          mesh->_uv.push_back(idx[1] ? tex[size_t(idx[1] - 1)] : glm::vec2(0.0f));
          // The upward normal is only a placeholder; one missing normal is enough to have them all
          // recalculated at the end.
          glm::vec3 n = idx[2] ? nrm[size_t(idx[2] - 1)] : glm::vec3(0, 1, 0);
          mesh->_normals.emplace_back(-n.x, n.y, n.z);
          anyNormal |= idx[2] != 0;
          allNormals &= idx[2] != 0;
          it = remap.emplace(keyT, uint32_t(mesh->_vertices.size() - 1)).first;
        }
        face.push_back(it->second);
      }
      // Corners fan out from the first one, so a quad 0, 1, 2, 3 becomes the triangles (0, 2, 1)
      // and (0, 3, 2).
      if (face.size() < 3) return fail("a face needs at least 3 corners, got " + std::to_string(face.size()));
      // Mirroring X flips handedness, so the corners are taken in reverse order.
      for (size_t i = 1; i + 1 < face.size(); ++i) mesh->_triangles.insert(mesh->_triangles.end(), {face[0], face[i + 1], face[i]});
    } else if (key == "o" || key == "g" || key == "s" || key == "usemtl" || key == "mtllib" || key == "l" ||
               key == "p") {
      // Not needed for a single render mesh.
    } else {
      // A misspelt or unsupported keyword rejects the file instead of being skipped.
      return fail("unknown statement \"" + std::string(key) + "\"");
    }
  }
  lineNo = 0;
  if (mesh->_triangles.empty()) {
    Log::Error(file + ": the OBJ file has no faces");
    return nullptr;
  }
  // Normals from the file are kept only if every corner had one. A mix is replaced as a whole.
  if (!anyNormal || !allNormals) mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  mesh->RecalculateTangents();
  return mesh;
}

std::shared_ptr<Mesh> ObjLoader::Load(const std::string& file) {
  // Binary mode may leave a carriage return at the end of each line, which NextToken treats as
  // blank.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error(file + ": the OBJ file cannot be opened");
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file);
}

}  // namespace engine
