#pragma once
#include <string>

namespace engine {

class Scene;

// Reads a scene file: a JSON object {"roots": [...]} whose entries are templates written
// inline or {"template": "path", ...overrides}; each becomes a root of `scene`.
class SceneLoader {
public:
  static bool Load(const std::string& path, Scene& scene);
};

}  // namespace engine
