#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class UiDrawList;

// Draws a UI draw list with OpenGL 3.3 core (or GLES 3.0) into the current framebuffer, on
// top of whatever is there. Needs a current GL context for its whole life.
class UiGlRenderer {
public:
  UiGlRenderer();
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  // False when the shaders could not be built (logged); Draw then does nothing.
  bool IsReady() const;
  void Draw(const UiDrawList& list, glm::vec2 screenPx);
  // Reads the framebuffer as RGBA rows from the top.
  static std::vector<uint8_t> ReadPixels(int width, int height);
  // Writes RGBA rows from the top to a PNG file; false (logged) on failure.
  static bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

private:
  struct Impl;
  std::unique_ptr<Impl> _impl;  // GL objects
};

}  // namespace engine
