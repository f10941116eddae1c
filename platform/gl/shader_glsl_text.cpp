/*
 * Formats floats, swizzles and write masks as GLSL source text, working from the bit layouts of
 * the decoded tokens.
 */
#include "platform/gl/shader_glsl_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace skv::gl::detail {

std::string FloatLiteral(float value) {
  char text[48];
  if (!std::isfinite(value)) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::snprintf(text, sizeof text, "uintBitsToFloat(0x%08Xu)", bits);
    return text;
  }
  // Nine significant digits are enough to tell any two 32-bit floats apart.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string s = text;
  // GLSL reads "1" as an int; every literal here is a float.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Channel x sits in the lowest two bits: 0xC9 gives ".yzxw" and 0xFF gives ".wwww".
std::string SwizzleSuffix(uint32_t swizzle) {
  if ((swizzle & 0xFF) == 0xE4) return "";
  std::string s = ".";
  for (int c = 0; c < 4; ++c) s += "xyzw"[(swizzle >> (2 * c)) & 3];
  return s;
}

// A mask of 0 yields just ".", so callers must skip an empty write themselves.
std::string MaskSuffix(uint32_t mask) {
  if ((mask & 0xF) == 0xF) return "";
  std::string s = ".";
  for (int c = 0; c < 4; ++c)
    if (mask & (1u << c)) s += "xyzw"[c];
  return s;
}

std::string Vec4Literal(const uint32_t bits[4]) {
  std::string s = "vec4(";
  for (int c = 0; c < 4; ++c) {
    float f;
    std::memcpy(&f, &bits[c], sizeof f);
    s += FloatLiteral(f);
    s += c < 3 ? ", " : ")";
  }
  return s;
}

}  // namespace skv::gl::detail
