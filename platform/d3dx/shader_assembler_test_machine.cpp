/*
 * Walks a token stream from the word after the version token, decoding one destination and its
 * sources per instruction, until the end token or an opcode it cannot compute. Both runners share
 * one path: Decode splits a parameter token, Modify applies a source's swizzle and modifier,
 * Arithmetic computes four channels and Write stores the masked result. All state lives in the
 * machine the caller passes in, so inputs, constants and, for texture lookups, the sample function
 * must be filled before the run.
 */
#include "platform/d3dx/shader_assembler_test_machine.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace skv::d3dx::testing {
namespace {

// Holds both readings of a parameter token at once. Mask, shift and saturate mean something only
// for a destination; swizzle and modifier only for a source.
struct Param {
  uint32_t type, number, mask, swizzle, modifier;
  int shift;
  bool saturate;
};

Param Decode(uint32_t token) {
  Param p;
  p.type = (token >> 28) & 7;
  p.number = token & 0x7FF;
  p.mask = (token >> 16) & 0xF;
  p.swizzle = (token >> 16) & 0xFF;
  p.modifier = (token >> 24) & 0xF;
  p.shift = static_cast<int>((token >> 24) & 0xF);
  // The four-bit field is two's complement: 0xF becomes 15 - 16 = -1, which halves the result.
  if (p.shift > 7) p.shift -= 16;
  p.saturate = (token >> 20) & 1;
  return p;
}

float Dot3(const Vec4& a, const Vec4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Dot4(const Vec4& a, const Vec4& b) { return Dot3(a, b) + a[3] * b[3]; }

Vec4 Modify(const Param& p, Vec4 in) {
  Vec4 v;
  // The swizzle comes first, so the modifiers below see the rearranged channels. 0xE4 yields 0, 1,
  // 2, 3 and leaves the order unchanged.
  for (int c = 0; c < 4; ++c) v[c] = in[(p.swizzle >> (2 * c)) & 3];
  for (float& x : v) {
    switch (p.modifier) {
      case 1: x = -x; break;
      case 2: x = x - 0.5f; break;
      case 3: x = -(x - 0.5f); break;
      case 4: x = 2 * x - 1; break;
      case 5: x = -(2 * x - 1); break;
      case 6: x = 1 - x; break;
      case 7: x = 2 * x; break;
      case 8: x = -2 * x; break;
      default: break;
    }
  }
  if (p.modifier == 9 || p.modifier == 10) {
    // The divisor is the third or fourth channel after the swizzle. A zero divisor gives 1 instead
    // of an infinity or NaN.
    float d = v[p.modifier == 9 ? 2 : 3];
    v[0] = d == 0 ? 1.0f : v[0] / d;
    v[1] = d == 0 ? 1.0f : v[1] / d;
  }
  return v;
}

// Channels outside the mask keep their old value in reg.
void Write(const Param& p, Vec4& reg, Vec4 value) {
  for (int c = 0; c < 4; ++c) {
    if (!(p.mask & (1u << c))) continue;
    // Scaling precedes the clamp: 0.75 with shift 1 becomes 1.5 and then saturates to 1, while the
    // reverse order would leave 1.5.
    float x = std::ldexp(value[c], p.shift);
    if (p.saturate) x = std::fmin(1.0f, std::fmax(0.0f, x));
    reg[c] = x;
  }
}

Vec4 Splat(float f) { return {f, f, f, f}; }

// Arithmetic shared by both shader kinds; false when the opcode is not one of these.
bool Arithmetic(uint32_t opcode, const Vec4* s, Vec4& out) {
  switch (opcode) {
    case 1: out = s[0]; return true;
    case 2:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] + s[1][c];
      return true;
    case 3:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] - s[1][c];
      return true;
    case 4:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] * s[1][c] + s[2][c];
      return true;
    case 5:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] * s[1][c];
      return true;
    // A zero input yields the largest finite float, so later multiplications by zero do not turn
    // into NaN.
    case 6: out = Splat(s[0][0] == 0 ? std::numeric_limits<float>::max() : 1 / s[0][0]); return true;
    case 7: out = Splat(1 / std::sqrt(std::fabs(s[0][0]))); return true;
    case 8: out = Splat(Dot3(s[0], s[1])); return true;
    case 9: out = Splat(Dot4(s[0], s[1])); return true;
    case 10:
      for (int c = 0; c < 4; ++c) out[c] = std::fmin(s[0][c], s[1][c]);
      return true;
    case 11:
      for (int c = 0; c < 4; ++c) out[c] = std::fmax(s[0][c], s[1][c]);
      return true;
    case 12:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] < s[1][c] ? 1.0f : 0.0f;
      return true;
    case 13:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] >= s[1][c] ? 1.0f : 0.0f;
      return true;
    case 18:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] * s[1][c] + (1 - s[0][c]) * s[2][c];
      return true;
    case 80:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] > 0.5f ? s[1][c] : s[2][c];
      return true;
    case 88:
      for (int c = 0; c < 4; ++c) out[c] = s[0][c] >= 0 ? s[1][c] : s[2][c];
      return true;
    default: return false;
  }
}

// Opcodes not listed count as two-source. The runners read that many parameter tokens before
// Arithmetic gets to reject the opcode.
int SourceCount(uint32_t opcode) {
  switch (opcode) {
    case 0: return -1;
    case 1:
    case 6:
    case 7:
    case 64:
    case 66: return 1;
    case 4:
    case 18:
    case 80:
    case 88: return 3;
    default: return 2;
  }
}

}  // namespace

bool RunVertexShader(const std::vector<uint32_t>& tokens, VertexMachine& m) {
  size_t i = 1;
  while (i < tokens.size() && tokens[i] != 0x0000FFFF) {
    uint32_t opcode = tokens[i++] & 0xFFFF;
    if (opcode == 0) continue;
    Param d = Decode(tokens[i++]);
    int count = SourceCount(opcode);
    Param sp[3];
    Vec4 s[3];
    for (int k = 0; k < count; ++k) {
      sp[k] = Decode(tokens[i++]);
      Vec4* file = sp[k].type == 0 ? m.temp : sp[k].type == 1 ? m.input : m.constant;
      s[k] = Modify(sp[k], file[sp[k].number]);
    }
    // The result is built apart from the registers, so an instruction may write a register it also
    // reads.
    Vec4 out = {};
    if (opcode >= 20 && opcode <= 24) {  // m4x4 m4x3 m3x4 m3x3 m3x2
      static constexpr int kRows[] = {4, 3, 4, 3, 2};
      static constexpr bool kFour[] = {true, true, false, false, false};
      // The second source names only the first row; the others follow in consecutive registers and
      // are read straight from the file. For opcode 23, index 3 gives three rows of Dot3.
      Vec4* file = sp[1].type == 0 ? m.temp : sp[1].type == 1 ? m.input : m.constant;
      for (int r = 0; r < kRows[opcode - 20]; ++r) {
        const Vec4& row = file[sp[1].number + r];
        out[r] = kFour[opcode - 20] ? Dot4(s[0], row) : Dot3(s[0], row);
      }
    } else if (!Arithmetic(opcode, s, out)) {
      return false;
    }
    Vec4* dest = d.type == 0   ? &m.temp[d.number]
                 : d.type == 4 ? &m.position
                 : d.type == 5 ? &m.color[d.number]
                 : d.type == 6 ? &m.texCoord[d.number]
                               : nullptr;
    if (!dest) return false;
    Write(d, *dest, out);
  }
  return true;
}

bool RunPixelShader(const std::vector<uint32_t>& tokens, PixelMachine& m) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  size_t i = 1;
  while (i < tokens.size() && tokens[i] != 0x0000FFFF) {
    uint32_t token = tokens[i++];
    if (token == 0x0000FFFD) {  // phase: alpha of the temporaries is lost
      // NaN spreads through arithmetic, so a shader that still relies on an old alpha gives a
      // visibly wrong result.
      for (Vec4& r : m.temp) r[3] = nan;
      continue;
    }
    uint32_t opcode = token & 0xFFFF;
    if (opcode == 0) continue;
    Param d = Decode(tokens[i++]);
    if (opcode == 81) {  // def
      // The four words are raw float bits, so they are copied, not converted.
      for (int c = 0; c < 4; ++c) std::memcpy(&m.constant[d.number][c], &tokens[i++], sizeof(float));
      continue;
    }
    if (opcode == 65 || opcode == 87) continue;  // texkill, texdepth: nothing to compute here
    int count = SourceCount(opcode);
    Vec4 s[3];
    for (int k = 0; k < count; ++k) {
      Param p = Decode(tokens[i++]);
      Vec4* file = p.type == 0 ? m.temp : p.type == 1 ? m.color : p.type == 2 ? m.constant : m.texCoord;
      s[k] = Modify(p, file[p.number]);
    }
    Vec4 out = {};
    if (opcode == 66) {
      // The destination register number also selects the texture stage.
      out = m.sample(static_cast<int>(d.number), s[0]);
    } else if (opcode == 64) {
      out = s[0];
    } else if (!Arithmetic(opcode, s, out)) {
      return false;
    }
    Write(d, m.temp[d.number], out);
  }
  return true;
}

}  // namespace skv::d3dx::testing
