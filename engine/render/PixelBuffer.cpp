/*
 * Reads single pixels from an RGBA8 picture held in memory and writes the whole picture as a PNG;
 * both first check that the byte array is long enough for the stated size.
 */
#include "engine/render/PixelBuffer.h"

// Private copy of the writer: other modules may hold their own stb implementation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"

namespace engine {

Color PixelBuffer::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height || _rgba.size() < size_t(_width) * _height * 4)
    return Color(0, 0, 0, 1);
  // Rows are packed without padding: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
  // * 4 = 36.
  const uint8_t* p = &_rgba[(size_t(y) * _width + x) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

bool PixelBuffer::SavePng(const std::string& file) const {
  if (Empty() || _rgba.size() < size_t(_width) * _height * 4) {
    Log::Error("Screenshot \"" + file + "\": there is no frame to save");
    return false;
  }
  // The last argument is the row stride in bytes.
  if (!stbi_write_png(file.c_str(), _width, _height, 4, _rgba.data(), _width * 4)) {
    Log::Error("Screenshot \"" + file + "\": the PNG could not be written");
    return false;
  }
  return true;
}

}  // namespace engine
