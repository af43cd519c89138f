/*
 * Turns JSON recipes for buildings, levels and worlds into the game's template and table files.
 * Load reads the two tables and the building recipes, runs BuildOne and Validate on each recipe
 * and keeps those that pass; Write then puts out the buildings, the level table and the worlds. In
 * between, a building is a flat list of boxes to which the element methods append. An element can
 * start at the top of what came before it, so the order of elements in a recipe matters. The
 * reason for a rejected recipe travels through _error, which Load clears before each one.
 */
#include "BuildingGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr float kPi = 3.14159265358979f;
// The collapse check casts its first slice at 0.2 m and climbs 1 m per step along the two
// lines through the world origin; every building must be occupied there up to its top.
constexpr float kSliceStart = 0.2f;
constexpr float kSliceStep = 1.0f;
constexpr int kMinPieces = 60;
constexpr int kMaxPieces = 400;
constexpr float kMaxExtent = 45.0f;  // rays start 50 m out

// A missing key and a value of the wrong type both give the default without a message, so the text
// "3" counts as not set.
float Num(const json& e, const char* key, float def) {
  auto it = e.find(key);
  return it != e.end() && it->is_number() ? it->get<float>() : def;
}
// Fractions are rounded and not cut: 2.6 gives 3.
int Int(const json& e, const char* key, int def) {
  auto it = e.find(key);
  return it != e.end() && it->is_number() ? int(std::lround(it->get<double>())) : def;
}
std::string Str(const json& e, const char* key, const std::string& def) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : def;
}
std::array<float, 2> XZ(const json& e, const char* key) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_array() || it->size() < 2) return {0, 0};
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Rounds to millimetres so the files stay small and identical on every machine.
double R3(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  // Rounding -0.0004 gives a negative zero, which would be written as -0.0; this turns it into a
  // plain 0.
  return r == 0.0 ? 0.0 : r;
}
ordered_json Arr(const BuildingGenerator::V3& v) { return ordered_json::array({R3(v[0]), R3(v[1]), R3(v[2])}); }

// Engine Euler convention: Z first, then X, then Y.
BuildingGenerator::V3 Rotate(const BuildingGenerator::V3& v, const BuildingGenerator::V3& euler) {
  float ax = euler[0] * kPi / 180, ay = euler[1] * kPi / 180, az = euler[2] * kPi / 180;
  float x = v[0], y = v[1], z = v[2];
  float x1 = x * std::cos(az) - y * std::sin(az), y1 = x * std::sin(az) + y * std::cos(az), z1 = z;
  float y2 = y1 * std::cos(ax) - z1 * std::sin(ax), z2 = y1 * std::sin(ax) + z1 * std::cos(ax), x2 = x1;
  // The yaw comes last. A yaw of 90 turns +x to -z, and -90 turns +x to +z; Wall and Tower compute
  // their angles for this direction.
  float x3 = x2 * std::cos(ay) + z2 * std::sin(ay), z3 = -x2 * std::sin(ay) + z2 * std::cos(ay);
  return {x3, y2, z3};
}

// Odd counts put a whole segment or tile, never a joint, on the lines through the origin.
int Odd(int n) { return n % 2 ? n : n + 1; }

const char* kWords[] = {"concrete", "brick", "glass", "Metal", "Wood"};

// The search is for a part of the name and minds the case: concrete_dark passes, metal in lower
// case does not.
bool HasMaterialWord(const std::string& m) {
  for (const char* w : kWords)
    if (m.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

// "base": a height, or "top" for the top of everything generated so far.
static float BaseOf(const json& e, const std::vector<BuildingGenerator::Piece>& pieces) {
  auto it = e.find("base");
  if (it == e.end()) return 0;
  if (it->is_number()) return it->get<float>();
  // Whatever is in base and is not a number leads here, and with no pieces yet the top is the
  // ground at 0. Tilted pieces count with the highest corner of their rotated box.
  float top = 0;
  for (const auto& p : pieces) {
    BuildingGenerator::V3 lo, hi;
    BuildingGenerator::PieceBounds(p, lo, hi);
    top = std::max(top, hi[1]);
  }
  return top;
}

void BuildingGenerator::PieceBounds(const Piece& p, V3& lo, V3& hi) { Bounds(p, lo, hi); }

void BuildingGenerator::Bounds(const Piece& p, V3& lo, V3& hi) {
  lo = {1e9f, 1e9f, 1e9f};
  hi = {-1e9f, -1e9f, -1e9f};
  // The three bits of i choose the corner, bit 0 for x, bit 1 for y and bit 2 for z: i = 5 is +x,
  // -y, +z. Turning all eight gives the axis-aligned box around the rotated piece, so a 2 by 2 m
  // tile yawed by 45 degrees reaches 1.41 m each way.
  for (int i = 0; i < 8; ++i) {
    V3 c = {(i & 1 ? 0.5f : -0.5f) * p._size[0], (i & 2 ? 0.5f : -0.5f) * p._size[1],
            (i & 4 ? 0.5f : -0.5f) * p._size[2]};
    V3 r = Rotate(c, p._euler);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p._center[k] + r[k]);
      hi[k] = std::max(hi[k], p._center[k] + r[k]);
    }
  }
}

// Finds the height on which something placed at (x, z) stands, or 0 where no piece lies below. The
// test uses bounding boxes, so over a sloping roof tile the answer is the tile's highest edge.
// Points exactly on a box edge do not count as inside.
float BuildingGenerator::SurfaceTop(const Building& b, float x, float z) {
  float top = 0;
  for (const Piece& p : b._pieces) {
    V3 lo, hi;
    Bounds(p, lo, hi);
    if (x > lo[0] && x < hi[0] && z > lo[2] && z < hi[2]) top = std::max(top, hi[1]);
  }
  return top;
}

// Height of the first slice the collapse check would find empty over the intact building.
float BuildingGenerator::FirstEmptySlice(const Building& b) {
  std::vector<std::pair<V3, V3>> boxes;
  for (const Piece& p : b._pieces) {
    V3 lo, hi;
    Bounds(p, lo, hi);
    // Only pieces whose true shape crosses a centre line are trusted: unrotated or yawed boxes.
    bool axisTrusty = p._euler[0] == 0 && p._euler[2] == 0;
    if (!axisTrusty) continue;
    boxes.emplace_back(lo, hi);
  }
  // Slices lie at 0.2, 1.2, 2.2 and so on. A one-floor block with default sizes ends at 3.3 m: its
  // slab still fills the slice at 3.2, so the answer is 4.2. The loop ends because some slice lies
  // above the highest box, and with no usable box it returns 0.2. A box must reach past a centre
  // line on both sides; touching it is not enough.
  for (float y = kSliceStart;; y += kSliceStep) {
    bool hit = false;
    for (auto& [lo, hi] : boxes)
      // A slice within 3 cm of a face would graze it: not trusted as a hit.
      if (y > lo[1] + 0.03f && y < hi[1] - 0.03f &&
          ((lo[0] < -1e-3f && hi[0] > 1e-3f) || (lo[2] < -1e-3f && hi[2] > 1e-3f))) {
        hit = true;
        break;
      }
    if (!hit) return y;
  }
}

bool BuildingGenerator::Load(const std::string& recipeDir) {
  auto readJson = [&](const fs::path& f, json& out) {
    std::ifstream in(f);
    if (!in) {
      std::cerr << f.string() << ": cannot be opened\n";
      return false;
    }
    try {
      out = json::parse(in);
    } catch (const json::parse_error& e) {
      std::cerr << f.string() << ": not valid JSON (" << e.what() << ")\n";
      return false;
    }
    return true;
  };
  if (!readJson(fs::path(recipeDir) / "levels.json", _levels)) return false;
  if (!readJson(fs::path(recipeDir) / "worlds.json", _worlds)) return false;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(recipeDir) / "buildings"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // The directory is listed in no fixed order; sorting keeps the messages and the list of
  // buildings the same on every machine.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& f : files) {
    json recipe;
    if (!readJson(f, recipe)) return false;
    Building b;
    // The file name without its extension becomes the id, by which levels.json refers to the
    // building and under which Write stores it.
    b._id = f.stem().string();
    _error.clear();
    // A rejected recipe is reported and left out while the loop goes on, so one run shows the
    // problems of all recipes. A file that cannot be opened or parsed ends the load at once
    // instead.
    if (!BuildOne(recipe, b) || !Validate(b)) {
      std::cerr << f.string() << ": " << _error << "\n";
      ok = false;
      continue;
    }
    _buildings.push_back(std::move(b));
  }
  return ok;
}

bool BuildingGenerator::BuildOne(const json& recipe, Building& b) {
  b._settings = ordered_json::object();
  if (recipe.contains("settings")) b._settings = recipe["settings"];
  if (!recipe.contains("elements") || !recipe["elements"].is_array()) {
    _error = "recipe needs an \"elements\" array";
    return false;
  }
  for (const json& e : recipe["elements"]) AddElement(e, b);
  // AddElement returns nothing, so this is where its error stops the build. The elements after a
  // bad one have still been added by then, and a second bad one replaces the message of the first.
  if (!_error.empty()) return false;
  b._min = {1e9f, 1e9f, 1e9f};
  b._max = {-1e9f, -1e9f, -1e9f};
  for (const Piece& p : b._pieces) {
    V3 lo, hi;
    Bounds(p, lo, hi);
    for (int k = 0; k < 3; ++k) {
      b._min[k] = std::min(b._min[k], lo[k]);
      b._max[k] = std::max(b._max[k], hi[k]);
    }
  }
  auto place = [&](const char* key, const char* tmpl) {
    if (!recipe.contains(key)) return;
    int n = 0;
    for (const json& p : recipe[key]) {
      Placed pl;
      pl._template = tmpl;
      // Two numbers are x and z, with the height taken from the pieces below; three are x, y and z
      // as given.
      float x = p[0].get<float>(), z = p.size() > 2 ? p[2].get<float>() : p[1].get<float>();
      float y = p.size() > 2 ? p[1].get<float>() : SurfaceTop(b, x, z);
      pl._position = {x, y, z};
      // Successive objects face 0, 137, 274 and 51 degrees. The count starts anew for people and
      // for barrels.
      pl._yaw = float((n * 137) % 360);  // varied facing, fixed by the recipe order
      b._placed.push_back(pl);
      ++n;
    }
  };
  // People and barrels come after all pieces, because SurfaceTop has to see the finished building.
  place("people", "Env/Human");
  place("barrels", "Env/Barrel");
  return true;
}

bool BuildingGenerator::Validate(const Building& b) const {
  // The method is const but reports through _error like the rest; the cast is valid because Load
  // calls it on an object that is not const.
  auto& err = const_cast<std::string&>(_error);
  int n = int(b._pieces.size());
  if (n < kMinPieces || n > kMaxPieces) {
    err = "has " + std::to_string(n) + " pieces; a building needs " + std::to_string(kMinPieces) + " to " +
          std::to_string(kMaxPieces);
    return false;
  }
  for (const Piece& p : b._pieces)
    if (!HasMaterialWord(p._material)) {
      err = "material \"" + p._material + "\" carries none of the material words";
      return false;
    }
  // Only x and z are limited, as the rays come from the sides; the height is bounded by the slice
  // check below.
  for (int k : {0, 2})
    if (b._min[k] < -kMaxExtent || b._max[k] > kMaxExtent) {
      err = "reaches beyond " + std::to_string(kMaxExtent) + " m from the origin";
      return false;
    }
  float empty = FirstEmptySlice(b);
  // The comparison uses the centre. With the first empty slice at 4.2, a piece centred at 4.0
  // passes even if it reaches higher, and one centred at 4.3 is rejected.
  for (const Piece& p : b._pieces)
    if (p._center[1] > empty) {
      std::ostringstream s;
      s << "piece " << p._material << "_" << p._kind << " at height " << p._center[1]
        << " stands above the first empty collapse-check slice " << empty
        << " (it would fall from an intact building)";
      err = s.str();
      return false;
    }
  for (const Placed& p : b._placed)
    if (p._position[1] > empty) {
      err = p._template + " placed above the first empty collapse-check slice";
      return false;
    }
  return true;
}

void BuildingGenerator::AddElement(const json& e, Building& b) {
  std::string type = Str(e, "type", "");
  if (type == "block") Block(e, b);
  else if (type == "roof") Roof(e, b);
  else if (type == "tower") Tower(e, b);
  else if (type == "bridge") Bridge(e, b);
  else if (type == "colonnade") Colonnade(e, b);
  else if (type == "stack") Stack(e, b);
  else if (type == "plinth") Plinth(e, b);
  else if (type == "piece") {
    Piece p;
    p._kind = Str(e, "kind", "part");
    p._material = Str(e, "material", "concrete");
    // A single piece gives its centre and size directly and both are required. Its height is
    // absolute, since base is not read here.
    for (int k = 0; k < 3; ++k) {
      p._center[k] = e["center"][k].get<float>();
      p._size[k] = e["size"][k].get<float>();
    }
    if (e.contains("euler"))
      for (int k = 0; k < 3; ++k) p._euler[k] = e["euler"][k].get<float>();
    p._doNotDestroy = e.value("doNotDestroy", false);
    b._pieces.push_back(p);
  } else {
    _error = "unknown element type \"" + type + "\"";
  }
}

// One straight wall from (x0, z0) to (x1, z1), cut into segments, some with windows.
void BuildingGenerator::Wall(Building& b, const json& e, float x0, float z0, float x1, float z1, float y0, float h,
                             bool, int floor) {
  float seg = Num(e, "segment", 1.6f), t = Num(e, "wallThickness", 0.3f);
  std::string wall = Str(e, "wall", "brick"), glass = Str(e, "window", "");
  int every = Int(e, "windowEvery", 2);
  float len = std::hypot(x1 - x0, z1 - z0);
  // The segment length is a wish and the wall length is kept: 10 m at 1.6 m gives 6, raised to 7,
  // so each segment becomes 1.43 m wide. The odd number puts a whole segment in the middle of the
  // wall.
  int n = Odd(std::max(1, int(std::lround(len / seg))));
  float w = len / float(n);
  // A wall along x gives 90 - 90 = 0; one along z gives 0 - 90 = -90, which turns the box's x side
  // onto z.
  float yaw = std::atan2(x1 - x0, z1 - z0) * 180 / kPi - 90;  // box x axis along the wall
  bool door = floor == 0 && e.value("door", false);
  for (int i = 0; i < n; ++i) {
    float f = (i + 0.5f) / float(n);
    float cx = x0 + (x1 - x0) * f, cz = z0 + (z1 - z0) * f;
    // With every = 2 and 7 segments the windows are 1, 3 and 5; with 3 they would be 1 and 4, and
    // with 1 all inner segments. The end segments stay solid, and zero or less gives no windows.
    bool window = !glass.empty() && every > 0 && i % every == (every > 1 ? 1 : 0) && i != 0 && i != n - 1;
    // The door takes the middle segment of a ground-floor wall that runs along x at negative z.
    // The test is on the absolute z, so a block whose front wall lies at z = 0 or beyond gets
    // none.
    bool isDoor = door && i == n / 2 && z0 == z1 && z0 < 0;
    auto add = [&](const std::string& kind, const std::string& mat, float yb, float hh, float thick) {
      Piece p;
      p._kind = kind;
      p._material = mat;
      p._center = {cx, yb + hh / 2, cz};
      p._size = {w, hh, thick};
      p._euler = {0, yaw, 0};
      b._pieces.push_back(p);
    };
    if (isDoor) {
      // The opening is simply left out and just the beam over it is built: a 3 m wall leaves 2.3 m
      // free.
      add("lintel", wall, y0 + h - 0.7f, 0.7f, t);
    } else if (window) {
      // Sill and lintel take 1.5 m together, so a 3 m wall has a pane of 1.5 m. The wall must be
      // higher than 1.5 m for the pane to have a height at all.
      float sill = 0.9f, lintel = 0.6f;
      add("sill", wall, y0, sill, t);
      add("window", glass, y0 + sill, h - sill - lintel, 0.08f);
      add("lintel", wall, y0 + h - lintel, lintel, t);
    } else {
      add("wall", wall, y0, h, t);
    }
  }
}

void BuildingGenerator::Block(const json& e, Building& b) {
  auto o = XZ(e, "origin");
  // The base is read once, before any piece is added; otherwise "top" would rise with the block's
  // own pieces.
  float base = BaseOf(e, b._pieces), W = Num(e, "width", 10), D = Num(e, "depth", 10);
  float H = Num(e, "floorHeight", 3), slabT = Num(e, "slabThickness", 0.3f), t = Num(e, "wallThickness", 0.3f);
  float tile = Num(e, "tile", 2.5f);
  int floors = Int(e, "floors", 1);
  std::string slab = Str(e, "slab", "concrete"), cols = Str(e, "columns", "");
  for (int f = 0; f < floors; ++f) {
    // A storey is the wall height plus the slab that lies on it: with 3 and 0.3 m the floors start
    // at 0, 3.3 and 6.6 above the base.
    float y0 = base + float(f) * (H + slabT);
    float xl = o[0] - W / 2, xr = o[0] + W / 2, zf = o[1] - D / 2, zb = o[1] + D / 2;
    Wall(b, e, xl, zf + t / 2, xr, zf + t / 2, y0, H, true, f);
    Wall(b, e, xl, zb - t / 2, xr, zb - t / 2, y0, H, false, f);
    // The side walls begin and end one wall thickness further in, so that they meet the front and
    // back walls without overlapping them.
    Wall(b, e, xl + t / 2, zf + t, xl + t / 2, zb - t, y0, H, true, f);
    Wall(b, e, xr - t / 2, zf + t, xr - t / 2, zb - t, y0, H, false, f);
    if (!cols.empty() && W > 7 && D > 7) {
      // Columns stand at even parts of the inside: a width of 10 gives two, at a third and two
      // thirds. Smaller blocks, up to 7 m in either direction, have none.
      int nx = int(W / 4.5f), nz = int(D / 4.5f);
      for (int i = 1; i <= nx; ++i)
        for (int k = 1; k <= nz; ++k) {
          Piece p;
          p._kind = "column";
          p._material = cols;
          p._center = {xl + W * float(i) / float(nx + 1), y0 + H / 2, zf + D * float(k) / float(nz + 1)};
          p._size = {0.45f, H, 0.45f};
          b._pieces.push_back(p);
        }
    }
    if (slabT > 0) {
      // The tile size is adjusted like the wall segments: 10 m at 2.5 m gives 4, raised to 5 tiles
      // of 2 m. The middle tile then covers the block's centre, where an even count would leave a
      // joint.
      int nx = Odd(std::max(1, int(std::lround(W / tile)))), nz = Odd(std::max(1, int(std::lround(D / tile))));
      for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
          Piece p;
          p._kind = "slab";
          p._material = slab;
          p._center = {xl + W * (i + 0.5f) / float(nx), y0 + H + slabT / 2, zf + D * (k + 0.5f) / float(nz)};
          p._size = {W / float(nx), slabT, D / float(nz)};
          b._pieces.push_back(p);
        }
    }
  }
}

void BuildingGenerator::Roof(const json& e, Building& b) {
  auto o = XZ(e, "origin");
  float base = BaseOf(e, b._pieces), W = Num(e, "width", 10), D = Num(e, "depth", 10), tile = Num(e, "tile", 2.5f);
  std::string style = Str(e, "style", "flat"), mat = Str(e, "material", "Wood"), wall = Str(e, "wall", "brick");
  if (style == "flat") {
    // The flat roof reuses Wall for its low edge walls, with a copy of the recipe that has no
    // windows and the roof material as wall. Passing floor 1 keeps a door setting from cutting an
    // opening.
    json p = e;
    p["segment"] = Num(e, "segment", 2.0f);
    p["window"] = "";
    p["wall"] = mat;
    float h = Num(e, "height", 1.1f), t = 0.25f;
    float xl = o[0] - W / 2, xr = o[0] + W / 2, zf = o[1] - D / 2, zb = o[1] + D / 2;
    p["wallThickness"] = t;
    size_t first = b._pieces.size();
    Wall(b, p, xl, zf + t / 2, xr, zf + t / 2, base, h, true, 1);
    Wall(b, p, xl, zb - t / 2, xr, zb - t / 2, base, h, false, 1);
    Wall(b, p, xl + t / 2, zf + t, xl + t / 2, zb - t, base, h, true, 1);
    Wall(b, p, xr - t / 2, zf + t, xr - t / 2, zb - t, base, h, false, 1);
    // Wall names its pieces wall, so the ones added since first get their own kind, which becomes
    // part of the piece name.
    for (size_t i = first; i < b._pieces.size(); ++i) b._pieces[i]._kind = "parapet";
  } else if (style == "gable") {
    // Ridge along x; the two slopes fall towards -z and +z; stepped gable ends close it.
    float pitch = Num(e, "pitch", 30), ov = Num(e, "overhang", 0.4f), th = 0.2f;
    // The rise belongs to the house depth, the slope length also covers the overhang. A depth of
    // 10 with pitch 30 and overhang 0.4 rises 2.89 m, and the slope is 5.4 / cos 30 = 6.24 m long.
    float half = D / 2 + ov, rise = (D / 2) * std::tan(pitch * kPi / 180);
    float slope = half / std::cos(pitch * kPi / 180);
    int ns = std::max(1, int(std::lround(slope / tile))), nx = std::max(1, int(std::lround((W + 2 * ov) / tile)));
    for (int side = -1; side <= 1; side += 2)
      for (int s = 0; s < ns; ++s)
        for (int i = 0; i < nx; ++i) {
          float along = (s + 0.5f) / float(ns) * slope;  // from the ridge down the slope
          Piece p;
          p._kind = "roof";
          p._material = mat;
          float dz = along * std::cos(pitch * kPi / 180), dy = along * std::sin(pitch * kPi / 180);
          p._center = {o[0] - W / 2 - ov + (W + 2 * ov) * (i + 0.5f) / float(nx), base + rise - dy + th,
                       o[1] + float(side) * dz};
          p._size = {(W + 2 * ov) / float(nx), th, slope / float(ns)};
          // The sign lets both sides fall away from the ridge. Because of this tilt
          // FirstEmptySlice ignores the tiles, so the upright gable and truss pieces have to fill
          // the slices at roof height.
          p._euler = {float(side) * pitch, 0, 0};
          b._pieces.push_back(p);
        }
    int steps = std::max(1, int(std::ceil(rise / 0.6f)));
    for (int side = -1; side <= 1; side += 2)
      for (int s = 0; s < steps; ++s) {
        float h0 = rise * float(s) / float(steps), h1 = rise * float(s + 1) / float(steps);
        // Each step is as wide as the triangle at its middle height, with 0.4 m as the least. A
        // rise of 2.89 m gives 5 steps, and for a depth of 10 the lowest is 9.4 * 0.9 = 8.46 m
        // wide.
        float wz = std::max(0.4f, (D - 0.6f) * (1 - (h0 + h1) / 2 / rise));
        Piece p;
        p._kind = "gable";
        p._material = wall;
        p._center = {o[0] + float(side) * (W / 2 - 0.15f), base + (h0 + h1) / 2, o[1]};
        p._size = {0.3f, h1 - h0, wz};
        b._pieces.push_back(p);
      }
    // A ridge beam on the x = 0 line keeps the collapse check's slices occupied up the roof.
    int rs = std::max(1, int(std::lround(rise / 1.0f)));
    // The pieces are about 1 m high, three for a rise of 2.89 m. They get shorter towards the
    // ridge, and the factor 0.9 keeps their ends back from the slope.
    for (int s = 0; s < rs; ++s) {
      Piece p;
      p._kind = "truss";
      p._material = mat;
      p._center = {o[0], base + rise * (s + 0.5f) / float(rs), o[1]};
      p._size = {0.25f, rise / float(rs), std::max(0.3f, D * (1 - (s + 0.5f) / float(rs)) * 0.9f)};
      b._pieces.push_back(p);
    }
  } else if (style == "pyramid") {
    float step = Num(e, "step", 1.0f), h = Num(e, "layerHeight", 0.5f);
    int layers = Int(e, "layers", 4);
    for (int l = 0; l < layers; ++l) {
      // Each layer is drawn in by one step on every side: 10 m with a step of 1 gives 10, 8, 6 and
      // 4. The stack ends early when a layer would be 0.4 m or less.
      float w = W - 2 * step * float(l), d = D - 2 * step * float(l);
      if (w <= 0.4f || d <= 0.4f) break;
      int nx = Odd(std::max(1, int(std::lround(w / tile)))), nz = Odd(std::max(1, int(std::lround(d / tile))));
      for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
          Piece p;
          p._kind = "roof";
          p._material = mat;
          p._center = {o[0] - w / 2 + w * (i + 0.5f) / float(nx), base + h * (l + 0.5f), o[1] - d / 2 + d * (k + 0.5f) / float(nz)};
          p._size = {w / float(nx), h, d / float(nz)};
          b._pieces.push_back(p);
        }
    }
  } else {
    _error = "unknown roof style \"" + style + "\"";
  }
}

void BuildingGenerator::Tower(const json& e, Building& b) {
  auto o = XZ(e, "origin");
  float base = BaseOf(e, b._pieces), r = Num(e, "radius", 3), ringH = Num(e, "ringHeight", 1.5f);
  float t = Num(e, "wallThickness", 0.4f);
  int sides = Int(e, "sides", 8), rings = Int(e, "rings", 6), floorEvery = Int(e, "floorEvery", 2);
  std::string mat = Str(e, "material", "brick"), glass = Str(e, "window", ""), slab = Str(e, "slab", "Wood");
  std::string cap = Str(e, "cap", "flat");
  // This is the side of a regular polygon whose sides lie r from the centre: 8 sides at 3 m give
  // 2.49 m. The extra 2 cm make neighbours overlap, so that no gaps show.
  float segW = 2 * r * std::tan(kPi / float(sides)) + 0.02f;
  for (int ring = 0; ring < rings; ++ring) {
    float y = base + ringH * (ring + 0.5f);
    for (int k = 0; k < sides; ++k) {
      float th = 2 * kPi * float(k) / float(sides) + kPi / 2;  // segment 0 faces +z, on the x = 0 line
      Piece p;
      // Windows go into odd segments of odd rings, so segment 0, which stands on the centre line,
      // is a wall in every ring.
      bool win = !glass.empty() && ring % 2 == 1 && k % 2 == 1;
      p._kind = win ? "window" : "wall";
      p._material = win ? glass : mat;
      p._center = {o[0] + (r - t / 2) * std::cos(th), y, o[1] + (r - t / 2) * std::sin(th)};
      p._size = {segW, ringH, win ? 0.1f : t};
      // Turns the thin side of the box along the radius. Segment 0 has th = 90 degrees and needs
      // no yaw.
      p._euler = {0, 90 - th * 180 / kPi, 0};
      b._pieces.push_back(p);
    }
    // With 6 rings and a floor every 2, floors lie on the second and the fourth ring; the last
    // ring gets none because the cap closes it.
    if (floorEvery > 0 && (ring + 1) % floorEvery == 0 && ring + 1 < rings) {
      float y0 = base + ringH * float(ring + 1);
      // The side of the largest square that fits a circle of the inner radius r - t: for 3 and 0.4
      // m it is 3.68 m.
      float a = (r - t) * 0.7071f * 2;
      Piece p;
      p._kind = "floor";
      p._material = slab;
      p._center = {o[0], y0 + 0.1f, o[1]};
      p._size = {a, 0.2f, a};
      b._pieces.push_back(p);
    }
  }
  float top = base + ringH * float(rings);
  if (cap == "cone") {
    int layers = Int(e, "capLayers", 4);
    float capH = Num(e, "capHeight", 0.6f);
    for (int l = 0; l < layers; ++l) {
      // The lowest layer reaches 0.3 m over the wall and the radius then falls evenly: 3.3, 2.48,
      // 1.65 and 0.83 m for a radius of 3 and four layers.
      float rr = (r + 0.3f) * (1 - float(l) / float(layers));
      float a = rr * 1.4142f;
      // Three strips make up each square layer, so the middle one covers the tower's axis and no
      // joint runs through it.
      for (int q = -1; q <= 1; ++q) {
        Piece p;
        p._kind = "roof";
        p._material = Str(e, "capMaterial", "Wood");
        p._center = {o[0], top + capH * (l + 0.5f), o[1] + float(q) * a / 3};
        p._size = {a, capH, a / 3};
        b._pieces.push_back(p);
      }
    }
  } else {
    // Whatever cap is named other than cone gives this flat one. Its material falls back to the
    // floor slab's, not to Wood as for the cone.
    float a = r * 1.4142f;
    for (int q = -1; q <= 1; ++q) {
      Piece p;
      p._kind = "roof";
      p._material = Str(e, "capMaterial", slab);
      p._center = {o[0], top + 0.15f, o[1] + float(q) * a / 3};
      p._size = {a, 0.3f, a / 3};
      b._pieces.push_back(p);
    }
  }
}

void BuildingGenerator::Bridge(const json& e, Building& b) {
  float L = Num(e, "length", 30), Wd = Num(e, "width", 5), deckY = Num(e, "deckHeight", 6);
  float spacing = Num(e, "pillarEvery", 7.5f), tile = Num(e, "tile", 2.5f), deckT = 0.5f;
  std::string deck = Str(e, "deck", "concrete"), pillar = Str(e, "pillar", "brick"), rail = Str(e, "railing", "Metal");
  // The bridge is centred on the world origin and stands on the ground; origin and base are not
  // read. An axis other than x means along z.
  bool alongX = Str(e, "axis", "x") == "x";
  // Takes a along the bridge and c across it, with the sizes in the same order, and swaps x and z
  // for a bridge along z.
  auto put = [&](float a, float y, float c, float sa, float sy, float sc, const std::string& kind, const std::string& mat) {
    Piece p;
    p._kind = kind;
    p._material = mat;
    p._center = alongX ? V3{a, y, c} : V3{c, y, a};
    p._size = alongX ? V3{sa, sy, sc} : V3{sc, sy, sa};
    b._pieces.push_back(p);
  };
  // 30 m at 7.5 m gives 4 spans, with piers at -15, -7.5, 0, 7.5 and 15. A rounded 3 would become
  // 4 as well.
  int np = std::max(2, int(std::lround(L / spacing)));
  np += np % 2;  // an even number of spans puts a pier on the centre line
  for (int i = 0; i <= np; ++i) {
    float a = -L / 2 + L * float(i) / float(np);
    for (float c : {-Wd / 2 + 0.6f, Wd / 2 - 0.6f}) {
      int drums = std::max(1, int(std::lround(deckY / 1.5f)));
      for (int d = 0; d < drums; ++d)
        put(a, deckY * (d + 0.5f) / float(drums), c, 1.0f, deckY / float(drums), 1.0f, "pillar", pillar);
    }
    // A wall between the two pillars keeps each pier standing as one line across z = 0.
    int drums = std::max(1, int(std::lround(deckY / 1.5f)));
    // The pillars are 1 m thick and stand 0.6 m in from the edges, so the space between them is
    // the width less 2.2 m: 2.8 m for a width of 5. The bridge has to be wider than 2.2 m.
    for (int d = 0; d < drums; ++d)
      put(a, deckY * (d + 0.5f) / float(drums), 0, 0.6f, deckY / float(drums), Wd - 2.2f, "pier", pillar);
  }
  // 30 m at 2.5 m gives 12, raised to 13 tiles in length. The three rows across likewise put the
  // middle row on the centre line.
  int nt = Odd(std::max(1, int(std::lround(L / tile))));
  for (int i = 0; i < nt; ++i)
    for (int s = -1; s <= 1; ++s)
      put(-L / 2 + L * (i + 0.5f) / float(nt), deckY + deckT / 2, float(s) * Wd / 3, L / float(nt), deckT, Wd / 3,
          "deck", deck);
  for (int i = 0; i < nt; ++i)
    for (float c : {-Wd / 2 + 0.1f, Wd / 2 - 0.1f}) {
      float a = -L / 2 + L * (i + 0.5f) / float(nt);
      put(a, deckY + deckT + 0.5f, c, L / float(nt) - 0.05f, 1.0f, 0.12f, "railing", rail);
    }
}

void BuildingGenerator::Colonnade(const json& e, Building& b) {
  auto o = XZ(e, "origin");
  float base = BaseOf(e, b._pieces), W = Num(e, "width", 12), D = Num(e, "depth", 8), H = Num(e, "height", 5);
  float spacing = Num(e, "spacing", 2.5f), drumH = Num(e, "drumHeight", 1.25f), beamT = 0.6f;
  std::string mat = Str(e, "material", "concrete_white"), beam = Str(e, "beam", mat);
  // These count spans, and the columns number one more. A width of 12 at 2.5 m gives 5 spans; a
  // depth of 8 gives 3, which the next line raises to 4.
  int nx = std::max(1, int(std::lround(W / spacing))), nz = std::max(2, int(std::lround(D / spacing)));
  nz += nz % 2;  // a column on the z = 0 line at both ends
  std::vector<std::array<float, 2>> spots;
  for (int i = 0; i <= nx; ++i) {
    float x = o[0] - W / 2 + W * float(i) / float(nx);
    spots.push_back({x, o[1] - D / 2});
    spots.push_back({x, o[1] + D / 2});
  }
  // Starts at 1 and stops before nz, because the corner columns are already in the front and back
  // rows; a second one would stand inside the first.
  for (int k = 1; k < nz; ++k) {
    float z = o[1] - D / 2 + D * float(k) / float(nz);
    spots.push_back({o[0] - W / 2, z});
    spots.push_back({o[0] + W / 2, z});
  }
  int drums = std::max(1, int(std::lround(H / drumH)));
  for (auto& s : spots)
    for (int d = 0; d < drums; ++d) {
      Piece p;
      p._kind = "column";
      p._material = mat;
      p._center = {s[0], base + H * (d + 0.5f) / float(drums), s[1]};
      p._size = {0.7f, H / float(drums), 0.7f};
      // Every other drum is turned by 45 degrees. A yaw alone still leaves the piece usable for
      // FirstEmptySlice.
      p._euler = {0, 45.0f * float(d % 2), 0};
      b._pieces.push_back(p);
    }
  // Entablature: beams over the column rows.
  auto beamRow = [&](float x0, float z0, float x1, float z1) {
    float len = std::hypot(x1 - x0, z1 - z0);
    int n = Odd(std::max(1, int(std::lround(len / spacing))));
    for (int i = 0; i < n; ++i) {
      float f = (i + 0.5f) / float(n);
      Piece p;
      p._kind = "beam";
      p._material = beam;
      p._center = {x0 + (x1 - x0) * f, base + H + beamT / 2, z0 + (z1 - z0) * f};
      // The comparison is exact, so a row must pass the very same z at both ends to count as
      // running along x, as the first two calls below do.
      bool alongX = z0 == z1;
      p._size = alongX ? V3{len / float(n), beamT, 0.9f} : V3{0.9f, beamT, len / float(n)};
      b._pieces.push_back(p);
    }
  };
  beamRow(o[0] - W / 2, o[1] - D / 2, o[0] + W / 2, o[1] - D / 2);
  beamRow(o[0] - W / 2, o[1] + D / 2, o[0] + W / 2, o[1] + D / 2);
  // The side rows give up 0.45 m at each end, half the 0.9 m beam width, so they end at the front
  // and back beams instead of running into them.
  beamRow(o[0] - W / 2, o[1] - D / 2 + 0.45f, o[0] - W / 2, o[1] + D / 2 - 0.45f);
  beamRow(o[0] + W / 2, o[1] - D / 2 + 0.45f, o[0] + W / 2, o[1] + D / 2 - 0.45f);
}

void BuildingGenerator::Stack(const json& e, Building& b) {
  auto o = XZ(e, "origin");
  float base = BaseOf(e, b._pieces);
  int count = Int(e, "count", 3);
  V3 size = {1, 1, 1};
  // Without a size the blocks are 1 m cubes; a given size must have all three numbers.
  if (e.contains("size"))
    for (int k = 0; k < 3; ++k) size[k] = e["size"][k].get<float>();
  for (int i = 0; i < count; ++i) {
    Piece p;
    p._kind = Str(e, "kind", "block");
    p._material = Str(e, "material", "brick");
    p._center = {o[0], base + size[1] * (i + 0.5f), o[1]};
    p._size = size;
    // The twist adds up from block to block: with 15 the blocks stand at 0, 15 and 30 degrees.
    p._euler = {0, Num(e, "twist", 0) * float(i), 0};
    b._pieces.push_back(p);
  }
}

// Foundation tiles the bombs never break and the ground never removes.
void BuildingGenerator::Plinth(const json& e, Building& b) {
  auto o = XZ(e, "origin");
  float base = BaseOf(e, b._pieces), W = Num(e, "width", 12), D = Num(e, "depth", 12), h = Num(e, "height", 0.3f);
  float tile = Num(e, "tile", 4);
  int nx = std::max(1, int(std::lround(W / tile))), nz = std::max(1, int(std::lround(D / tile)));
  for (int i = 0; i < nx; ++i)
    for (int k = 0; k < nz; ++k) {
      Piece p;
      p._kind = "foundation";
      p._material = Str(e, "material", "concrete_dark");
      p._center = {o[0] - W / 2 + W * (i + 0.5f) / float(nx), base + h / 2, o[1] - D / 2 + D * (k + 0.5f) / float(nz)};
      p._size = {W / float(nx), h, D / float(nz)};
      // BuildingJson writes this flag out as the tag DoNotDestroy.
      p._doNotDestroy = true;
      b._pieces.push_back(p);
    }
}

ordered_json BuildingGenerator::BuildingJson(const Building& b) const {
  ordered_json controller = {{"type", "BuildingController"}};
  // The recipe's settings go unchecked into the controller component. A setting with the key type
  // would replace the controller's own type.
  for (auto it = b._settings.begin(); it != b._settings.end(); ++it) controller[it.key()] = it.value();
  ordered_json pieces = ordered_json::array();
  std::map<std::string, int> counters;
  for (const Piece& p : b._pieces) {
    std::string base = p._material + "_" + p._kind;
    char num[16];
    // The number counts within one material and kind: brick_wall_000, brick_wall_001, then
    // brick_window_000 starts again at zero. Inserting an element in a recipe therefore renames
    // the later pieces of the same sort.
    std::snprintf(num, sizeof num, "_%03d", counters[base]++);
    ordered_json o;
    o["name"] = base + num;
    if (p._doNotDestroy) o["tag"] = "DoNotDestroy";
    o["position"] = Arr(p._center);
    // Unrotated pieces leave the key out, which keeps the files short.
    if (p._euler != V3{0, 0, 0}) o["rotation"] = Arr(p._euler);
    o["scale"] = Arr(p._size);
    o["components"] = ordered_json::array(
        {{{"type", "MeshFilter"}, {"mesh", "builtin:box"}},
         {{"type", "MeshRenderer"}, {"materials", ordered_json::array({"Materials/" + p._material})}}});
    pieces.push_back(std::move(o));
  }
  ordered_json children = ordered_json::array();
  children.push_back({{"name", "Building"}, {"components", ordered_json::array({controller})}, {"children", pieces}});
  std::map<std::string, int> placedCount;
  for (const Placed& p : b._placed) {
    // Env/Human becomes Human. The number is raised before it is used, so these names start at
    // Human_1, unlike the pieces, which start at 000.
    std::string name = p._template.substr(p._template.find('/') + 1);
    children.push_back({{"template", p._template},
                        {"name", name + "_" + std::to_string(++placedCount[name])},
                        {"position", Arr(p._position)},
                        {"rotation", ordered_json::array({0, R3(p._yaw), 0})}});
  }
  return {{"name", b._id}, {"children", children}};
}

// Fits the three orbits of the follow rig (which looks at the building's base) so that the
// whole building shows on a portrait screen: vertical field of view 60 degrees, aspect 9:16.
std::array<double, 6> BuildingGenerator::CameraOrbits(const Building& b) {
  float H = std::max(2.0f, b._max[1]);
  float R = 0;
  // R is the largest distance along x or z from the world origin, not from the building's middle,
  // because the camera circles the origin. The building is then treated as a cylinder of this
  // radius.
  for (int k : {0, 2}) R = std::max({R, std::fabs(b._min[k]), std::fabs(b._max[k])});
  // Half the view angle is 30 degrees. The factors 0.85 and 0.9 leave a margin at the picture's
  // edges, which makes the limits about 0.49 upwards and 0.29 sideways.
  const float tanV = std::tan(30.0f * kPi / 180) * 0.85f, tanH = std::tan(30.0f * kPi / 180) * 9 / 16 * 0.9f;
  auto fit = [&](float h) {
    // Moves the camera out in steps of 0.25 m until 16 points around the foot and 16 around the
    // top of the cylinder all fall inside the picture. If none fits before 200 m, the radius is
    // 200.
    for (float r = R + 2; r < 200; r += 0.25f) {
      float len = std::hypot(h, r), sa = h / len, ca = r / len;
      bool ok = true;
      for (int i = 0; i < 16 && ok; ++i) {
        float a = 2 * kPi * float(i) / 16;
        for (float y : {0.0f, H}) {
          float px = R * std::cos(a), py = y, pz = R * std::sin(a);
          float vx = px, vy = py - h, vz = pz + r;  // camera at (0, h, -r)
          float fwd = -vy * sa + vz * ca, up = vy * ca + vz * sa;
          // Points less than 0.5 m in front of the camera, or behind it, fail first; past that
          // test the divisions by fwd have a positive divisor.
          if (fwd < 0.5f || std::fabs(up / fwd) > tanV || std::fabs(vx / fwd) > tanH) {
            ok = false;
            break;
          }
        }
      }
      if (ok) return r;
    }
    return 200.0f;
  };
  // For a height of 10 m the orbits lie at 16.5, 8 and 1.5 m. The values are returned as pairs of
  // height and radius from top to bottom, the order in which LevelTable reads them.
  float top = H * 1.25f + 4, mid = H * 0.6f + 2, bottom = std::max(1.5f, H * 0.15f);
  return {R3(top), R3(fit(top)), R3(mid), R3(fit(mid)), R3(bottom), R3(fit(bottom))};
}

ordered_json BuildingGenerator::LevelTable() const {
  std::map<std::string, const Building*> byId;
  // The pointers refer into _buildings, which does not change while the table is made.
  for (const Building& b : _buildings) byId[b._id] = &b;
  ordered_json levels = ordered_json::array();
  for (const json& l : _levels["levels"]) {
    std::string id = l["building"].get<std::string>();
    auto it = byId.find(id);
    if (it == byId.end()) continue;  // reported by main before writing
    auto cam = CameraOrbits(*it->second);
    levels.push_back({{"id", l["id"].get<int>()},
                      {"path", "Buildings/" + id},
                      {"finishPercentage", l["finishPercentage"].get<double>()},
                      {"bombNumStr", l["bombNumStr"].get<std::string>()},
                      {"bombIdStr", l["bombIdStr"].get<std::string>()},
                      {"topHeight", cam[0]},
                      {"topRadius", cam[1]},
                      {"middleHeight", cam[2]},
                      {"middleRadius", cam[3]},
                      {"bottomHeight", cam[4]},
                      {"bottomRadius", cam[5]}});
  }
  ordered_json worlds = ordered_json::array();
  for (const json& w : _worlds["worlds"])
    worlds.push_back({{"id", w["id"].get<int>()},
                      {"areaId", w["areaId"].get<int>()},
                      {"name", w["name"].get<std::string>()},
                      {"needCoin", w["needCoin"].get<int>()}});
  return {{"LevelConfig_DefaultConfigList", levels}, {"WorldConfig_DefaultConfigList", worlds}};
}

ordered_json BuildingGenerator::WorldJson(const json& world, int index) const {
  ordered_json children = ordered_json::array();
  // The ground is a box 1 m thick centred at y = -0.5, so its upper face lies at 0, where the
  // buildings start.
  const float groundSize = 400;
  children.push_back(
      {{"name", "Ground"},
       {"layer", "Ground"},
       {"components",
        ordered_json::array({{{"type", "MeshFilter"}, {"mesh", "builtin:box"}},
                             {{"type", "MeshRenderer"}, {"materials", ordered_json::array({world["ground"]})}},
                             {{"type", "BoxCollider"}, {"center", {0, 0, 0}}, {"size", {1, 1, 1}}},
                             {{"type", "GroundCollider"}}})},
       {"position", {0, -0.5, 0}},
       {"scale", {groundSize, 1, groundSize}}});
  // The trigger reaches 1 m above the ground, so loosened pieces resting on the foundations or
  // on low rubble still count as landed.
  children.push_back({{"name", "GroundTrigger"},
                      {"layer", "Ground"},
                      {"position", {0, 0, 0}},
                      {"components",
                       ordered_json::array({{{"type", "BoxCollider"},
                                             {"center", {0, 0, 0}},
                                             {"size", {groundSize, 2, groundSize}},
                                             {"isTrigger", true}},
                                            {{"type", "GroundTrigger"}}})}});
  // Props beyond the widest camera orbit, so they never stand between the camera and a building.
  ordered_json props = ordered_json::array();
  // Each world gets its own start value, and the same index gives the same props on every run. The
  // start must not be zero, since the shifts and xors below would then stay at zero; index + 1
  // sees to that for world 0.
  uint32_t seed = 2654435761u * uint32_t(index + 1);
  auto rnd = [&]() {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return float(seed % 10000) / 10000.0f;
  };
  int n = world.value("props", 24);
  std::string kind = world.value("prop", "tree");
  for (int i = 0; i < n; ++i) {
    // Each prop has its own sector of the circle and wanders at most 0.6 of it, so two never swap
    // places; the distance is 85 to 145 m. Four numbers are drawn per prop, for angle, distance,
    // size and yaw, so one more rnd() call would move all later props.
    float a = 2 * kPi * (float(i) + rnd() * 0.6f) / float(n), d = 85 + rnd() * 60;
    float x = d * std::cos(a), z = d * std::sin(a), s = 0.7f + rnd() * 0.8f;
    ordered_json parts = ordered_json::array();
    auto part = [&](const std::string& mat, std::array<float, 3> pos, std::array<float, 3> size) {
      parts.push_back({{"name", mat},
                       {"position", {R3(pos[0]), R3(pos[1]), R3(pos[2])}},
                       {"scale", {R3(size[0]), R3(size[1]), R3(size[2])}},
                       {"components",
                        ordered_json::array({{{"type", "MeshFilter"}, {"mesh", "builtin:box"}},
                                             {{"type", "MeshRenderer"}, {"materials", ordered_json::array({mat})}}})}});
    };
    // The trunk ends at 3 * s and the crown begins at 2.7 * s, so they overlap a little. A prop
    // name other than tree or rock gives houses.
    if (kind == "tree") {
      part("Materials/prop_trunk", {0, 1.5f * s, 0}, {0.5f * s, 3 * s, 0.5f * s});
      part(world["foliage"].get<std::string>(), {0, 4 * s, 0}, {2.6f * s, 2.6f * s, 2.6f * s});
    } else if (kind == "rock") {
      part(world["foliage"].get<std::string>(), {0, 0.8f * s, 0}, {2.4f * s, 1.6f * s, 1.9f * s});
    } else {  // "house": small distant houses
      part(world["foliage"].get<std::string>(), {0, 1.5f * s, 0}, {4 * s, 3 * s, 4 * s});
      part("Materials/prop_roof", {0, 3.4f * s, 0}, {4.4f * s, 0.8f * s, 4.4f * s});
    }
    props.push_back({{"name", "Prop_" + std::to_string(i)},
                     {"position", {R3(x), 0, R3(z)}},
                     {"rotation", {0, R3(rnd() * 360), 0}},
                     {"children", parts}});
  }
  children.push_back({{"name", "Props"}, {"children", props}});
  ordered_json sky = {{"type", "RenderSettings"},
                      {"ambientColor", world["ambient"]},
                      {"skyTopColor", world["skyTop"]},
                      {"skyHorizonColor", world["skyHorizon"]}};
  // The index is the world's place in worlds.json counted from 0, not its id. Write uses the same
  // number for the file name, so the two agree.
  return {{"name", "World_" + std::to_string(index)}, {"components", ordered_json::array({sky})}, {"children", children}};
}

bool BuildingGenerator::Write(const std::string& outDir) const {
  auto write = [&](const fs::path& rel, const ordered_json& j) {
    fs::path f = fs::path(outDir) / rel;
    fs::create_directories(f.parent_path());
    std::string text = j.dump(1) + "\n";
    // Unchanged files keep their time stamps, so the build does not redo dependent work.
    std::ifstream in(f, std::ios::binary);
    std::stringstream old;
    if (in) old << in.rdbuf();
    // The whole text is compared, so changed formatting counts as a change too. A file that does
    // not exist yet fails the first test and goes on to be written.
    if (in && old.str() == text) return true;
    in.close();
    std::ofstream out(f, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << f.string() << ": cannot be written\n";
      return false;
    }
    return true;
  };
  for (const Building& b : _buildings)
    if (!write(fs::path("Buildings") / (b._id + ".json"), BuildingJson(b))) return false;
  std::map<std::string, bool> known;
  for (const Building& b : _buildings) known[b._id] = true;
  // This runs after the building files are out but before the table, so an unknown name leaves the
  // table file as it was. LevelTable by itself would drop such a level without a word.
  for (const json& l : _levels["levels"])
    if (!known.count(l["building"].get<std::string>())) {
      std::cerr << "levels.json: level " << l["id"] << " names the unknown building " << l["building"] << "\n";
      return false;
    }
  if (!write(fs::path("Data/AssetConfig/LevelConfig.json"), LevelTable())) return false;
  int i = 0;
  // Reordering worlds.json changes which world gets which file, and the props with it, because
  // both follow the position.
  for (const json& w : _worlds["worlds"]) {
    if (!write(fs::path("Env") / ("World_" + std::to_string(i) + ".json"), WorldJson(w, i))) return false;
    ++i;
  }
  return true;
}
