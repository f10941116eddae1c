// Reading a Direct3D 8 shader token stream (vs.1.1 or ps.1.4) into instructions with decoded
// operands, before anything is translated. The reader knows the token grammar (version, comment
// and phase tokens, instruction tokens, parameter tokens, def values, end token); which registers
// and modifiers an instruction may use is the business of each shader kind's translator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace skv::gl::detail {

// The phase marker of ps.1.4 is read as an instruction with this opcode.
constexpr uint32_t kPhaseOpcode = 0xFFFD;

struct Operand {
  uint32_t type = 0;        // register file (bits 28-30)
  uint32_t number = 0;      // register number (bits 0-10)
  uint32_t mask = 0xF;      // destination: write mask, bit 0 x .. bit 3 w
  uint32_t swizzle = 0xE4;  // source: two bits per channel, x first
  uint32_t modifier = 0;    // source modifier (bits 24-27)
  int shift = 0;            // destination: result scale as a power of two, -8 .. 7
  bool saturate = false;    // destination: clamp to 0 .. 1
  bool relative = false;    // source: constant index offset by a0.x
};

struct Instruction {
  size_t position = 0;  // index of the instruction token, for messages
  uint32_t opcode = 0;
  bool coissue = false;
  bool hasDestination = false;
  Operand destination;
  int sourceCount = 0;
  Operand sources[3];
  uint32_t values[4] = {};  // def: the four float bit patterns
};

// What follows an instruction token of one opcode.
struct OpcodeShape {
  uint32_t opcode;
  const char* name;
  bool destination;
  int sources;     // source parameter tokens after the destination
  int values = 0;  // raw value tokens after the destination (def)
};

struct StreamLimits {
  const char* language;  // "vs.1.1", for messages
  uint32_t version;      // the version token the stream must start with
  std::span<const OpcodeShape> opcodes;
};

// Reads tokens[0 .. count) up to and including the end token. Never reads past `count`. On a
// token that does not fit the grammar returns false with a message naming the token's index.
bool ReadShaderStream(const uint32_t* tokens, size_t count, const StreamLimits& limits, std::vector<Instruction>& out,
                      std::string& error);

const OpcodeShape* FindShape(std::span<const OpcodeShape> opcodes, uint32_t opcode);

}  // namespace skv::gl::detail
