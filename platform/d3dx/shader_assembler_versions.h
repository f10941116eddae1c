// The two shader languages the assembler knows. Each turns the statements after the version line
// into instruction tokens (and, for vertex shaders, declaration constants), reporting errors with
// their lines. The caller adds the version and end tokens.
#pragma once

#include <vector>

#include "platform/d3dx/shader_assembler.h"
#include "platform/d3dx/shader_assembler_parse.h"

namespace skv::d3dx::detail {

void AssembleVertexShader11(const std::vector<Statement>& body, Diagnostics& diag, AssembledShader& out);
void AssemblePixelShader14(const std::vector<Statement>& body, Diagnostics& diag, AssembledShader& out);

// Bits of the components a source reads, given which channels of it the instruction uses.
inline uint32_t ComponentsRead(const SourceOperand& src, uint32_t channels) {
  uint32_t read = 0;
  for (int c = 0; c < 4; ++c)
    if (channels & (1u << c)) read |= 1u << src.components[c];
  return read;
}

}  // namespace skv::d3dx::detail
