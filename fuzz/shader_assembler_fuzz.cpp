// libFuzzer target: shader source text from the media archive goes through the assembler.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/d3dx/shader_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = skv::d3dx::AssembleShaderText(std::string_view(reinterpret_cast<const char*>(data), size));
  // A success always ends with the end token; a failure always says why.
  if (result.Succeeded() ? (result.tokens.empty() || result.tokens.back() != 0x0000FFFF) : result.errors.empty())
    __builtin_trap();
  return 0;
}
