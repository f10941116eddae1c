/*
 * Turns a flat array of shader tokens into a list of decoded instructions, driven by the opcode
 * table and version that the caller passes in. After the version token, the loop takes one
 * instruction token at a time, skips comments, looks up the opcode's shape and uses it to decide
 * how many operand tokens to consume. Each advance is first checked against the tokens left.
 * Reading succeeds only at the end token; on failure the output list may hold the instructions
 * read so far.
 */
#include "platform/gl/shader_glsl_stream.h"

#include <cstdio>

namespace skv::gl::detail {
namespace {

constexpr uint32_t kEndToken = 0x0000FFFF;
constexpr uint32_t kCommentOpcode = 0xFFFE;
constexpr uint32_t kParameterBit = 0x80000000u;
constexpr uint32_t kCoissueBit = 0x40000000u;
constexpr uint32_t kRelativeBit = 1u << 13;
// Bits with no meaning in these shader versions: an instruction token holds an opcode and the
// co-issue flag; a destination has no relative addressing and only the saturate result modifier.
constexpr uint32_t kInstructionReserved = 0xBFFF0000u;
// Bits 11-15 and 21-23 must be clear. The source mask below leaves out bit 13, which marks
// relative addressing there.
constexpr uint32_t kDestinationReserved = 0x00E0F800u;
constexpr uint32_t kSourceReserved = 0x0000D800u;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string At(size_t index) { return "token " + std::to_string(index) + ": "; }

Operand DecodeDestination(uint32_t token) {
  Operand d;
  d.type = (token >> 28) & 7;
  d.number = token & 0x7FF;
  d.mask = (token >> 16) & 0xF;
  d.saturate = (token >> 20) & 1;
  // The scale is a four-bit two's complement number: 1 stays 1, 15 becomes -1 and 8 becomes -8.
  int shift = static_cast<int>((token >> 24) & 0xF);
  d.shift = shift > 7 ? shift - 16 : shift;
  return d;
}

Operand DecodeSource(uint32_t token) {
  Operand s;
  s.type = (token >> 28) & 7;
  s.number = token & 0x7FF;
  s.swizzle = (token >> 16) & 0xFF;
  s.modifier = (token >> 24) & 0xF;
  s.relative = (token & kRelativeBit) != 0;
  return s;
}

}  // namespace

const OpcodeShape* FindShape(std::span<const OpcodeShape> opcodes, uint32_t opcode) {
  for (const OpcodeShape& shape : opcodes)
    if (shape.opcode == opcode) return &shape;
  return nullptr;
}

bool ReadShaderStream(const uint32_t* tokens, size_t count, const StreamLimits& limits, std::vector<Instruction>& out,
                      std::string& error) {
  out.clear();
  if (tokens == nullptr || count == 0) {
    error = "empty token stream";
    return false;
  }
  if (tokens[0] != limits.version) {
    error = At(0) + "expected the " + std::string(limits.language) + " version token " + Hex(limits.version) +
            ", found " + Hex(tokens[0]);
    return false;
  }
  size_t i = 1;
  while (i < count) {
    const size_t at = i;
    const uint32_t token = tokens[i++];
    if (token == kEndToken) return true;
    const uint32_t opcode = token & 0xFFFF;
    // Comments are handled before the reserved-bit test because their length occupies bits 16-30,
    // which would otherwise be rejected.
    if (opcode == kCommentOpcode && !(token & kParameterBit)) {
      const size_t length = (token >> 16) & 0x7FFF;
      // Comparing with count - i cannot wrap, as i never exceeds count, whereas i + length could
      // run past the end: with 2 tokens left, a length of 3 leaves the loop.
      if (length > count - i) break;
      i += length;
      continue;
    }
    if (token & kInstructionReserved) {
      error = At(at) + "expected an instruction token, found " + Hex(token);
      return false;
    }
    const OpcodeShape* shape = FindShape(limits.opcodes, opcode);
    if (!shape) {
      error = At(at) + "opcode " + std::to_string(opcode) + " is not a " + limits.language + " instruction";
      return false;
    }
    Instruction ins;
    ins.position = at;
    ins.opcode = opcode;
    ins.coissue = (token & kCoissueBit) != 0;
    ins.hasDestination = shape->destination;
    ins.sourceCount = shape->sources;
    // All operands are bounds-checked at once, so the reads below need no checks of their own.
    const size_t operands = (shape->destination ? 1u : 0u) + static_cast<size_t>(shape->sources + shape->values);
    if (operands > count - i) break;
    if (shape->destination) {
      const uint32_t d = tokens[i];
      if (!(d & kParameterBit) || (d & kDestinationReserved)) {
        error = At(i) + shape->name + " expects a destination parameter token, found " + Hex(d);
        return false;
      }
      ins.destination = DecodeDestination(d);
      ++i;
    }
    for (int v = 0; v < shape->values; ++v) ins.values[v] = tokens[i++];
    for (int s = 0; s < shape->sources; ++s) {
      const uint32_t p = tokens[i];
      if (!(p & kParameterBit) || (p & kSourceReserved)) {
        error = At(i) + shape->name + " expects a source parameter token, found " + Hex(p);
        return false;
      }
      ins.sources[s] = DecodeSource(p);
      ++i;
    }
    out.push_back(ins);
  }
  // Reached when the tokens run out or when a comment or instruction claims more than remain.
  error = "the stream ends without its end token " + Hex(kEndToken);
  return false;
}

}  // namespace skv::gl::detail
