// Vertex shaders with their declarations, and pixel shaders: token streams kept as given,
// translated to GLSL when created (a stream that does not translate is refused, as a device
// without the shader version refuses it).
#include <cstring>

#include "platform/gl/gl_device.h"
#include "platform/gl/shader_glsl.h"

namespace skv::gl {

namespace {

// Keeps Direct3D 8 vertex and pixel shaders as token streams beside their GLSL, in one table per
// kind, keyed by handle. Creation measures the stream, copies it, translates the copy and files
// the result only once every step has succeeded. Setting a shader checks the handle and records it
// as current, and deleting the current one falls back to 0. A vertex handle is either an odd
// number naming a created shader or an even fixed-function vertex format code, so the low bit
// decides how it is read.
constexpr std::size_t kMaxTokens = 1 << 16;
constexpr DWORD kEndToken = 0x0000ffff;

// Length of a shader function including its end token; 0 when no end is found in bounds.
std::size_t FunctionLength(const DWORD* tokens) {
  // The scan starts at 1 because the first token is the version. The result counts tokens, so an
  // end token at index 9 gives 10.
  for (std::size_t i = 1; i < kMaxTokens; ++i) {
    const DWORD t = tokens[i];
    if (t == kEndToken) return i + 1;
    // The text has to be jumped over, since it may hold a word equal to the end token. At index 5,
    // 0x0003fffe moves i to 8 and the loop's own step to 9, past three words of text.
    if ((t & 0xffff) == 0xfffe) i += (t >> 16) & 0x7fff;  // a comment and its text
  }
  return 0;
}

// Size in bytes of one declaration element. 0 means the type is not supported, and
// CreateVertexShader refuses on it.
UINT TypeBytes(DWORD type) {
  switch (type) {
    case D3DVSDT_FLOAT1: return 4;
    case D3DVSDT_FLOAT2: return 8;
    case D3DVSDT_FLOAT3: return 12;
    case D3DVSDT_FLOAT4: return 16;
    case D3DVSDT_D3DCOLOR:
    case D3DVSDT_UBYTE4:
    case D3DVSDT_SHORT2: return 4;
    case D3DVSDT_SHORT4: return 8;
    default: return 0;
  }
}

}  // namespace

// The handle is written and the shader stored only at the very end, so a refused declaration or
// function leaves no entry behind and the caller's handle untouched.
HRESULT GlDevice::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle, DWORD) {
  if (!declaration || !handle) return D3DERR_INVALIDCALL;
  if (!function) return Unsupported("vertex declaration without a shader function");
  VertexShaderObject vs;
  int stream = 0;
  UINT offset = 0;
  bool ended = false;
  std::size_t i = 0;
  // After the end token the loop still steps i once, so i is then the length including that token:
  // an end at index 5 leaves 6. A count that jumps past the bound ends the loop without an end
  // token and is refused below.
  for (; i < 1024 && !ended; ++i) {
    const DWORD t = declaration[i];
    switch ((t & D3DVSD_TOKENTYPEMASK) >> D3DVSD_TOKENTYPESHIFT) {
      case D3DVSD_TOKEN_NOP: break;
      case D3DVSD_TOKEN_STREAM:
        if (t & D3DVSD_STREAMTESSMASK) return Unsupported("tessellator streams");
        stream = static_cast<int>(t & D3DVSD_STREAMNUMBERMASK);
        // Offsets are relative to the start of a vertex within its own stream, so each stream
        // token starts again from 0.
        offset = 0;
        break;
      case D3DVSD_TOKEN_STREAMDATA:
        if (t & D3DVSD_DATALOADTYPEMASK) {
          // Skips are counted in DWORDs: a skip of 3 moves the offset by 12 bytes.
          offset += ((t & D3DVSD_SKIPCOUNTMASK) >> D3DVSD_SKIPCOUNTSHIFT) * 4;
        } else {
          const DWORD type = (t & D3DVSD_DATATYPEMASK) >> D3DVSD_DATATYPESHIFT;
          const int reg = static_cast<int>(t & D3DVSD_VERTEXREGMASK);
          if (TypeBytes(type) == 0 || reg >= 16) return Unsupported("vertex declaration element");
          // Elements are packed in declaration order. A FLOAT3 followed by a D3DCOLOR gets offsets
          // 0 and 12, and the next element starts at 16.
          vs.elements.push_back({stream, reg, type, offset});
          offset += TypeBytes(type);
        }
        break;
      case D3DVSD_TOKEN_CONSTMEM: {
        const DWORD count = (t & D3DVSD_CONSTCOUNTMASK) >> D3DVSD_CONSTCOUNTSHIFT;
        // Each constant is four DWORDs lying inline after the token. They are raw data and must
        // not be read as tokens; a count of 2 skips 8.
        i += count * 4;
        break;
      }
      case D3DVSD_TOKEN_EXT: i += (t & D3DVSD_EXTCOUNTMASK) >> D3DVSD_EXTCOUNTSHIFT; break;
      case D3DVSD_TOKEN_END: ended = true; break;
      default: return Unsupported("vertex declaration token");
    }
  }
  if (!ended) return D3DERR_INVALIDCALL;
  vs.declaration.assign(declaration, declaration + i);
  const std::size_t length = FunctionLength(function);
  if (length == 0) return D3DERR_INVALIDCALL;
  vs.function.assign(function, function + length);
  const GlslTranslation t = TranslateVertexShader(vs.function.data(), vs.function.size());
  if (!t.ok) return Unsupported("vertex shader: " + t.error);
  vs.body = t.body;
  // Vertex and pixel shaders draw their ids from this one counter, so an id is not shared between
  // the two kinds.
  vs.id = nextShaderId_++;
  *handle = (nextVertexShader_++ << 1) | 1;
  // The handle is the counter shifted left with the low bit set, so it is odd: 3 gives 7.
  // SetVertexShader relies on that bit.
  vertexShaders_.emplace(*handle, std::move(vs));
  return D3D_OK;
}

// Declaration constants are loaded when the shader is set.
HRESULT GlDevice::SetVertexShader(DWORD handle) {
  if (handle & 1) {
    const auto found = vertexShaders_.find(handle);
    if (found == vertexShaders_.end()) return D3DERR_INVALIDCALL;
    const std::vector<DWORD>& d = found->second.declaration;
    for (std::size_t i = 0; i < d.size(); ++i) {
      const DWORD t = d[i];
      const DWORD kind = (t & D3DVSD_TOKENTYPEMASK) >> D3DVSD_TOKENTYPESHIFT;
      if (kind == D3DVSD_TOKEN_CONSTMEM) {
        const DWORD count = (t & D3DVSD_CONSTCOUNTMASK) >> D3DVSD_CONSTCOUNTSHIFT;
        const DWORD address = (t & D3DVSD_CONSTADDRESSMASK) >> D3DVSD_CONSTADDRESSSHIFT;
        // Loading goes through the public setter, so a register range it refuses changes nothing.
        // Values put in these registers earlier are overwritten each time the shader is set.
        if (i + 1 + count * 4 <= d.size()) SetVertexShaderConstant(address, &d[i + 1], count);
        i += count * 4;
      } else if (kind == D3DVSD_TOKEN_EXT) {
        i += (t & D3DVSD_EXTCOUNTMASK) >> D3DVSD_EXTCOUNTSHIFT;
      }
    }
  } else if (handle != 0) {
    const DWORD position = handle & D3DFVF_POSITION_MASK;
    // A vertex format needs a plain or pre-transformed position and at most 8 texture coordinate
    // sets. D3DFVF_XYZ with a normal and one set, 0x112, passes. A refusal leaves the previous
    // shader current.
    if ((position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) ||
        (handle & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_PSIZE | D3DFVF_RESERVED2)) ||
        ((handle & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) > 8)
      return Unsupported("FVF code " + std::to_string(handle));
  }
  vertexShader_ = handle;
  return D3D_OK;
}

HRESULT GlDevice::GetVertexShader(DWORD* handle) {
  if (!handle) return D3DERR_INVALIDCALL;
  *handle = vertexShader_;
  return D3D_OK;
}

HRESULT GlDevice::DeleteVertexShader(DWORD handle) {
  if (!vertexShaders_.erase(handle)) return D3DERR_INVALIDCALL;
  // The current handle must not go on naming an erased entry.
  if (vertexShader_ == handle) vertexShader_ = 0;
  return D3D_OK;
}

namespace {

// Serves the usual two calls: with no data pointer it reports the bytes needed, and with one it
// copies. Ten tokens need 40 bytes; a smaller buffer gets D3DERR_MOREDATA, with nothing copied and
// the size left alone.
HRESULT CopyTokens(const std::vector<DWORD>& tokens, void* data, DWORD* size) {
  if (!size) return D3DERR_INVALIDCALL;
  const auto bytes = static_cast<DWORD>(tokens.size() * sizeof(DWORD));
  if (!data) {
    *size = bytes;
    return D3D_OK;
  }
  if (*size < bytes) return D3DERR_MOREDATA;
  std::memcpy(data, tokens.data(), bytes);
  *size = bytes;
  return D3D_OK;
}

}  // namespace

HRESULT GlDevice::GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* size) {
  const auto found = vertexShaders_.find(handle);
  if (found == vertexShaders_.end()) return D3DERR_INVALIDCALL;
  return CopyTokens(found->second.declaration, data, size);
}

HRESULT GlDevice::GetVertexShaderFunction(DWORD handle, void* data, DWORD* size) {
  const auto found = vertexShaders_.find(handle);
  if (found == vertexShaders_.end()) return D3DERR_INVALIDCALL;
  return CopyTokens(found->second.function, data, size);
}

HRESULT GlDevice::CreatePixelShader(const DWORD* function, DWORD* handle) {
  if (!function || !handle) return D3DERR_INVALIDCALL;
  const std::size_t length = FunctionLength(function);
  if (length == 0) return D3DERR_INVALIDCALL;
  PixelShaderObject ps;
  ps.function.assign(function, function + length);
  const GlslTranslation t = TranslatePixelShader(ps.function.data(), ps.function.size(), 0);
  if (!t.ok) return Unsupported("pixel shader: " + t.error);
  // The key is the same 0 that was passed to the translator as its last argument.
  ps.bodies.emplace(0u, t.body);
  ps.id = nextShaderId_++;
  *handle = nextPixelShader_++;
  pixelShaders_.emplace(*handle, std::move(ps));
  return D3D_OK;
}

HRESULT GlDevice::SetPixelShader(DWORD handle) {
  // Handle 0 needs no table entry: it selects no pixel shader.
  if (handle != 0 && !pixelShaders_.count(handle)) return D3DERR_INVALIDCALL;
  pixelShader_ = handle;
  return D3D_OK;
}

HRESULT GlDevice::GetPixelShader(DWORD* handle) {
  if (!handle) return D3DERR_INVALIDCALL;
  *handle = pixelShader_;
  return D3D_OK;
}

HRESULT GlDevice::DeletePixelShader(DWORD handle) {
  if (!pixelShaders_.erase(handle)) return D3DERR_INVALIDCALL;
  if (pixelShader_ == handle) pixelShader_ = 0;
  return D3D_OK;
}

HRESULT GlDevice::GetPixelShaderFunction(DWORD handle, void* data, DWORD* size) {
  const auto found = pixelShaders_.find(handle);
  if (found == pixelShaders_.end()) return D3DERR_INVALIDCALL;
  return CopyTokens(found->second.function, data, size);
}

}  // namespace skv::gl
