#pragma once

namespace engine {

// Size of the game's screen in pixels. The renderer sets it when the window opens or
// resizes; input uses it to put the origin of pointer positions at the bottom left.
class Screen {
public:
  static int width() { return _width; }
  static int height() { return _height; }
  static void SetSize(int width, int height) {
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
  }

private:
  static inline int _width = 1080;   // px; portrait default until a window says otherwise
  static inline int _height = 1920;  // px
};

}  // namespace engine
