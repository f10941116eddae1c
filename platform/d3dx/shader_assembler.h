// Shader assembler for the two Direct3D 8 shader languages the saver uses: vs.1.1 and ps.1.4.
//
// Input is the shader source text; output is the DWORD token stream that CreateVertexShader and
// CreatePixelShader accept (version token, instructions, end token). Vertex shader `def` values do
// not go into that stream: Direct3D 8 loads vertex constants through the vertex declaration, so they
// come back separately as declaration tokens to append to the declaration. Pixel shader `def`s stay
// in the stream.
//
// Errors carry the source line ("line 7: ..."), one per line of text; when there is any error the
// token stream is empty. Everything is returned by value; nothing is owned elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skv::d3dx {

struct AssembledShader {
  std::vector<uint32_t> tokens;     // version token .. end token; empty on failure
  std::vector<uint32_t> constants;  // vs.1.1 `def`s as D3DVSD_CONST declaration tokens
  std::string errors;               // "line N: message\n" per error; empty on success

  bool Succeeded() const { return errors.empty(); }
};

AssembledShader AssembleShaderText(std::string_view source);

}  // namespace skv::d3dx
