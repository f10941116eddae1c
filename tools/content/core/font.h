// Text drawing with a TrueType font from the system's DejaVu package (fonts-dejavu-core).
#pragma once

#include <string>
#include <vector>

#include "tools/content/core/image.h"

namespace skv::content {

class Font {
 public:
  // Loads a font file from the DejaVu folder, e.g. "DejaVuSerif-Bold.ttf"; throws if missing.
  explicit Font(const std::string& fileName);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Coverage of `text` at `pixelHeight`, as a picture of alpha values (in a), tightly around
  // the ink plus `margin` pixels on every side.
  Image Render(const std::string& text, float pixelHeight, int margin) const;
  float Width(const std::string& text, float pixelHeight) const;

 private:
  std::vector<unsigned char> data_;
  void* info_;
};

}  // namespace skv::content
