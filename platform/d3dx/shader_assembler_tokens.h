// Bit layout of Direct3D 8 shader tokens (version, instruction, destination and source parameter,
// vertex declaration constant tokens), as published for driver and application writers.
#pragma once

#include <cstdint>

namespace skv::d3dx::tokens {

constexpr uint32_t kVertexVersionBase = 0xFFFE0000;  // | major << 8 | minor
constexpr uint32_t kPixelVersionBase = 0xFFFF0000;
constexpr uint32_t kEnd = 0x0000FFFF;
constexpr uint32_t kPhase = 0x0000FFFD;

// Instruction token: opcode in bits 0-15; bit 30 co-issues with the previous instruction (ps 1.x).
constexpr uint32_t kCoissue = 0x40000000;

enum Opcode : uint32_t {
  kNop = 0,
  kMov = 1,
  kAdd = 2,
  kSub = 3,
  kMad = 4,
  kMul = 5,
  kRcp = 6,
  kRsq = 7,
  kDp3 = 8,
  kDp4 = 9,
  kMin = 10,
  kMax = 11,
  kSlt = 12,
  kSge = 13,
  kExp = 14,
  kLog = 15,
  kLit = 16,
  kDst = 17,
  kLrp = 18,
  kFrc = 19,
  kM4x4 = 20,
  kM4x3 = 21,
  kM3x4 = 22,
  kM3x3 = 23,
  kM3x2 = 24,
  kTexCoord = 64,
  kTexKill = 65,
  kTex = 66,
  kExpp = 78,
  kLogp = 79,
  kCnd = 80,
  kDef = 81,
  kTexDepth = 87,
  kCmp = 88,
  kBem = 89,
};

// Register file, bits 28-30 of a parameter token.
enum RegisterType : uint32_t {
  kTemp = 0,
  kInput = 1,
  kConst = 2,
  kAddress = 3,
  kTexture = 3,
  kRasterOut = 4,
  kAttributeOut = 5,
  kTexCoordOut = 6,
};

// Register numbers inside kRasterOut.
constexpr uint32_t kRasterPosition = 0;
constexpr uint32_t kRasterFog = 1;
constexpr uint32_t kRasterPointSize = 2;

// Source modifier, bits 24-27 of a source parameter token.
enum SourceModifier : uint32_t {
  kModNone = 0,
  kModNegate = 1,
  kModBias = 2,
  kModBiasNegate = 3,
  kModSign = 4,
  kModSignNegate = 5,
  kModComplement = 6,
  kModX2 = 7,
  kModX2Negate = 8,
  kModDivideZ = 9,
  kModDivideW = 10,
};

constexpr uint32_t kParameterBit = 0x80000000;
constexpr uint32_t kRelativeAddressBit = 1u << 13;
constexpr uint32_t kSaturateBit = 1u << 20;
constexpr uint32_t kIdentitySwizzle = 0xE4;  // x, y, z, w: two bits per channel from bit 16
constexpr uint32_t kFullMask = 0xF;          // x, y, z, w write bits from bit 16

constexpr uint32_t Instruction(uint32_t opcode, bool coissue) { return opcode | (coissue ? kCoissue : 0); }

// shift: result scale as a signed power of two (-3 .. 3), stored in bits 24-27.
constexpr uint32_t Destination(uint32_t type, uint32_t number, uint32_t mask, bool saturate = false, int shift = 0) {
  return kParameterBit | (type << 28) | ((static_cast<uint32_t>(shift) & 0xF) << 24) | (saturate ? kSaturateBit : 0) |
         (mask << 16) | number;
}

constexpr uint32_t Source(uint32_t type, uint32_t number, uint32_t swizzle = kIdentitySwizzle,
                          uint32_t modifier = kModNone, bool relative = false) {
  return kParameterBit | (type << 28) | (modifier << 24) | (swizzle << 16) | (relative ? kRelativeAddressBit : 0) |
         number;
}

// Vertex declaration token that loads `count` constant registers from `first` on; the values follow
// as count * 4 floats.
constexpr uint32_t VertexConstants(uint32_t first, uint32_t count) { return (4u << 29) | (count << 25) | first; }

}  // namespace skv::d3dx::tokens
