// Text level of the shader assembler: statements split from the source, and operands parsed into
// registers, masks, swizzles and modifiers. Which of these a shader version accepts is decided by
// the version's own rules (shader_assembler_vs.cpp, shader_assembler_ps.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skv::d3dx::detail {

class Diagnostics {
 public:
  void Error(int line, std::string_view message);
  bool Any() const { return !text_.empty(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// One instruction of the source, lower-cased. `word` is the opcode with its instruction modifiers
// ("add_x2_sat"); operands have their white space removed.
struct Statement {
  int line = 0;
  bool coissue = false;  // the line started with '+'
  std::string word;
  std::vector<std::string> operands;
};

// Splits the text into statements: one per line, comments (';' and "//") removed, empty lines
// skipped. The language is case-insensitive.
std::vector<Statement> SplitStatements(std::string_view source);

enum class RegisterFile {
  Temp,         // r
  Input,        // v
  Const,        // c
  Address,      // a0
  Texture,      // t
  Position,     // oPos
  Fog,          // oFog
  PointSize,    // oPts
  ColorOut,     // oD
  TexCoordOut,  // oT
};

struct Register {
  RegisterFile file = RegisterFile::Temp;
  unsigned index = 0;
  bool relative = false;  // c[a0.x + index]

  bool operator==(const Register&) const = default;
};

// Suffix modifiers of a source operand ("_bias", "_dz" ...).
enum class SourceSuffix { None, Bias, Bx2, X2, DivideZ, DivideW };

struct SourceOperand {
  Register reg;
  bool negate = false;      // leading '-'
  bool complement = false;  // leading "1-"
  SourceSuffix suffix = SourceSuffix::None;
  bool hasSwizzle = false;
  unsigned swizzleLength = 0;             // components written in the source (1-4)
  uint32_t components[4] = {0, 1, 2, 3};  // after repeating the last one
  std::string swizzleText;

  uint32_t SwizzleBits() const;
  bool IsReplicate() const;  // all four channels read the same component
};

struct DestOperand {
  Register reg;
  bool hasMask = false;
  uint32_t mask = 0xF;  // bit 0 x/r .. bit 3 w/a
};

// Parse one operand; on failure returns false and sets `error`.
bool ParseSource(std::string_view text, SourceOperand& out, std::string& error);
bool ParseDestination(std::string_view text, DestOperand& out, std::string& error);
bool ParseFloat(std::string_view text, float& out);

// The operands of "def cN, x, y, z, w", the same in every shader version but for how many constant
// registers it has (`constRegisters`, named "c0-c<last>" in messages): the register and the four
// values' bits. On failure returns false and sets `error`.
bool ParseDefine(const Statement& st, unsigned constRegisters, unsigned& reg, uint32_t (&values)[4],
                 std::string& error);

// Opcode and instruction modifiers of a statement word: "add_x2_sat" -> "add", shift 1, saturate.
struct InstructionName {
  std::string opcode;
  int shift = 0;
  bool saturate = false;
  bool hasModifiers = false;
};
bool ParseInstructionName(std::string_view word, InstructionName& out, std::string& error);

// The spelling of a register for messages ("r3", "c[a0.x + 2]", "oPos").
std::string RegisterName(const Register& reg);

}  // namespace skv::d3dx::detail
