#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Expands building recipes (floors, walls with windows, slabs, roofs, towers, bridges,
// colonnades, foundations) into templates of one object per piece, and the level table with
// camera orbits fitted to each building. Output is a pure function of the recipes.
class BuildingGenerator {
public:
  using V3 = std::array<float, 3>;

  struct Piece {
    std::string _kind;      // "wall", "window", "slab" ... (part of the object name)
    std::string _material;  // material asset name, starts with its material word
    V3 _center{};           // m, building space
    V3 _size{};             // m, box size before rotation
    V3 _euler{};            // degrees, applied Z, X, Y
    bool _doNotDestroy = false;
  };

  struct Placed {
    std::string _template;  // "Env/Human", "Env/Barrel"
    V3 _position{};
    float _yaw = 0;  // degrees
  };

  struct Building {
    std::string _id;
    nlohmann::ordered_json _settings;  // BuildingController overrides
    std::vector<Piece> _pieces;
    std::vector<Placed> _placed;
    V3 _min{}, _max{};  // world bounds of the pieces
  };

  // Reads every recipe; false after printing what is wrong.
  bool Load(const std::string& recipeDir);
  // Writes Buildings/*.json, Env/World_*.json and Data/AssetConfig/LevelConfig.json.
  bool Write(const std::string& outDir) const;

  const std::vector<Building>& Buildings() const { return _buildings; }
  static void PieceBounds(const Piece& p, V3& lo, V3& hi);

private:
  bool BuildOne(const nlohmann::json& recipe, Building& b);
  bool Validate(const Building& b) const;
  void AddElement(const nlohmann::json& e, Building& b);
  void Block(const nlohmann::json& e, Building& b);
  void Roof(const nlohmann::json& e, Building& b);
  void Tower(const nlohmann::json& e, Building& b);
  void Bridge(const nlohmann::json& e, Building& b);
  void Colonnade(const nlohmann::json& e, Building& b);
  void Stack(const nlohmann::json& e, Building& b);
  void Plinth(const nlohmann::json& e, Building& b);
  void Wall(Building& b, const nlohmann::json& e, float x0, float z0, float x1, float z1, float y0, float h,
            bool outerFaceNegative, int floor);
  static void Bounds(const Piece& p, V3& lo, V3& hi);
  static float SurfaceTop(const Building& b, float x, float z);
  static float FirstEmptySlice(const Building& b);
  nlohmann::ordered_json BuildingJson(const Building& b) const;
  nlohmann::ordered_json LevelTable() const;
  nlohmann::ordered_json WorldJson(const nlohmann::json& world, int index) const;
  static std::array<double, 6> CameraOrbits(const Building& b);

  std::vector<Building> _buildings;
  nlohmann::json _levels;  // levels.json
  nlohmann::json _worlds;  // worlds.json
  std::string _error;
};
