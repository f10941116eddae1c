// Small pieces of GLSL text shared by the vertex and pixel translations.
#pragma once

#include <cstdint>
#include <string>

namespace skv::gl::detail {

// A float as a GLSL expression that reads back the same bits (finite values as decimal literals,
// infinities and NaNs through uintBitsToFloat).
std::string FloatLiteral(float value);

// ".yzxw" for a source swizzle (two bits per channel, x first); empty for the identity.
std::string SwizzleSuffix(uint32_t swizzle);

// ".xz" for a write mask (bit 0 x .. bit 3 w); empty for all four.
std::string MaskSuffix(uint32_t mask);

// "vec4(a, b, c, d)" of four float bit patterns.
std::string Vec4Literal(const uint32_t bits[4]);

}  // namespace skv::gl::detail
