// libFuzzer target: shader token streams through the GLSL translation. The first byte chooses the
// translator (bit 0: pixel) and the pixel shader's cube stages (bits 1-6); the rest is the stream,
// four little-endian bytes a token. Seeds: fuzz/seeds/shader_glsl.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gl/shader_glsl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool pixel = data[0] & 1;
  const uint32_t cubes = (data[0] >> 1) & 0x3F;
  // An exact-sized copy, so a read past the stream's count is caught.
  std::vector<uint32_t> tokens((size - 1) / 4);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const uint8_t* b = data + 1 + 4 * i;
    tokens[i] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  const skv::gl::GlslTranslation t = pixel ? skv::gl::TranslatePixelShader(tokens.data(), tokens.size(), cubes)
                                           : skv::gl::TranslateVertexShader(tokens.data(), tokens.size());
  // A translation either has a body or says why it has none.
  if (t.ok ? t.body.empty() || !t.error.empty() : t.error.empty() || !t.body.empty()) __builtin_trap();
  return 0;
}
