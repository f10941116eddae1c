// vs.1.1: instruction table, register rules and encoding.
#include <bit>
#include <cstring>
#include <string>

#include "platform/d3dx/shader_assembler_tokens.h"
#include "platform/d3dx/shader_assembler_versions.h"

namespace skv::d3dx::detail {
namespace {

namespace tk = tokens;

// Register limits are counts, so the highest valid index is one less.
constexpr unsigned kInputRegisters = 16;
constexpr unsigned kTempRegisters = 12;
constexpr unsigned kConstRegisters = 96;
constexpr unsigned kColorOutputs = 2;
constexpr unsigned kTexCoordOutputs = 8;
constexpr unsigned kMaxSlots = 128;

// Decides which source channels an instruction reads and which extra operand rules apply to it.
enum class Kind { Vector, Dp3, Dp4, Scalar, Matrix, Frc, Lit, Dst, Nop };

struct Op {
  std::string_view name;
  uint32_t opcode;
  int sources;
  // Cost against kMaxSlots; exp alone takes 10, and a matrix op takes one per row.
  unsigned slots;
  Kind kind;
  unsigned inputs = 0;  // matrix ops: components of the vector (3 or 4)
  unsigned rows = 0;    // matrix ops: registers of the matrix, also the components written
};

// An instruction is accepted only if it is listed here, except def, which Assemble handles before
// the lookup.
constexpr Op kOps[] = {
    {"add", tk::kAdd, 2, 1, Kind::Vector},
    {"sub", tk::kSub, 2, 1, Kind::Vector},
    {"mul", tk::kMul, 2, 1, Kind::Vector},
    {"mad", tk::kMad, 3, 1, Kind::Vector},
    {"mov", tk::kMov, 1, 1, Kind::Vector},
    {"max", tk::kMax, 2, 1, Kind::Vector},
    {"min", tk::kMin, 2, 1, Kind::Vector},
    {"sge", tk::kSge, 2, 1, Kind::Vector},
    {"slt", tk::kSlt, 2, 1, Kind::Vector},
    {"dp3", tk::kDp3, 2, 1, Kind::Dp3},
    {"dp4", tk::kDp4, 2, 1, Kind::Dp4},
    {"dst", tk::kDst, 2, 1, Kind::Dst},
    {"lit", tk::kLit, 1, 1, Kind::Lit},
    {"rcp", tk::kRcp, 1, 1, Kind::Scalar},
    {"rsq", tk::kRsq, 1, 1, Kind::Scalar},
    {"expp", tk::kExpp, 1, 1, Kind::Scalar},
    {"logp", tk::kLogp, 1, 1, Kind::Scalar},
    {"exp", tk::kExp, 1, 10, Kind::Scalar},
    {"log", tk::kLog, 1, 10, Kind::Scalar},
    {"frc", tk::kFrc, 1, 3, Kind::Frc},
    {"m4x4", tk::kM4x4, 2, 4, Kind::Matrix, 4, 4},
    {"m4x3", tk::kM4x3, 2, 3, Kind::Matrix, 4, 3},
    {"m3x4", tk::kM3x4, 2, 4, Kind::Matrix, 3, 4},
    {"m3x3", tk::kM3x3, 2, 3, Kind::Matrix, 3, 3},
    {"m3x2", tk::kM3x2, 2, 2, Kind::Matrix, 3, 2},
    {"nop", tk::kNop, 0, 1, Kind::Nop},
};

const Op* FindOp(std::string_view name) {
  for (const Op& op : kOps)
    if (op.name == name) return &op;
  return nullptr;
}

// Sets the lowest n bits: 3 gives 0x7, the mask .xyz.
uint32_t MaskOfCount(unsigned n) { return (1u << n) - 1; }

// Turns a mask into source notation for messages: 0xB becomes ".xyw".
std::string MaskText(uint32_t mask) {
  std::string s = ".";
  for (int c = 0; c < 4; ++c)
    if (mask & (1u << c)) s += "xyzw"[c];
  return s;
}

// Checks and encodes statements one at a time, in source order. The order matters because the
// checks rely on which temporaries and whether a0 were written by earlier statements. Assemble
// picks the path for a statement, Instruction runs the operand checks and appends tokens, and
// Finish must come last because it judges the slot total.
class VertexAssembler {
 public:
  VertexAssembler(Diagnostics& diag, AssembledShader& out) : diag_(diag), out_(out) {}

  void Assemble(const detail::Statement& st) {
    line_ = st.line;
    std::string error;
    if (st.coissue) return Fail("'+' (co-issue) belongs to pixel shaders; vs.1.1 has none");
    InstructionName name;
    if (!ParseInstructionName(st.word, name, error)) return Fail(error);
    if (name.hasModifiers)
      return Fail("vs.1.1 instructions take no modifiers such as _sat or _x2 (\"" + st.word + "\")");
    // def has its own operand form and produces declaration constants, so it must branch off
    // before the table lookup and operand count.
    if (name.opcode == "def") return Define(st);
    const Op* op = FindOp(name.opcode);
    if (!op) return Fail("unknown vs.1.1 instruction \"" + name.opcode + "\"");
    // The destination counts as an operand: mad has three sources and expects four.
    size_t expected = op->kind == Kind::Nop ? 0 : 1 + static_cast<size_t>(op->sources);
    if (st.operands.size() != expected)
      return Fail(std::string(op->name) + " takes " + std::to_string(expected) + " operands, not " +
                  std::to_string(st.operands.size()));
    Instruction(*op, st);
  }

  void Finish() {
    // Exactly 128 slots still pass. The total is known only at the end, so the error points at the
    // last instruction that was encoded.
    if (slots_ > kMaxSlots)
      diag_.Error(lastLine_, "the shader needs " + std::to_string(slots_) + " instruction slots; vs.1.1 allows " +
                                 std::to_string(kMaxSlots));
  }

 private:
  void Fail(const std::string& message) { diag_.Error(line_, message); }

  void Define(const detail::Statement& st) {
    unsigned reg = 0;
    uint32_t values[4];
    std::string error;
    if (!detail::ParseDefine(st, kConstRegisters, reg, values, error)) return Fail(error);
    // Each def adds five words, a header that loads one register and then its four values. They go
    // to the constants, not the instruction tokens, and use no slot.
    out_.constants.push_back(tk::VertexConstants(reg, 1));
    out_.constants.insert(out_.constants.end(), values, values + 4);
  }

  // Besides checking, this narrows dst.mask to what the instruction really writes. It must run
  // before the source checks and the encoding, since both use that mask.
  bool CheckDestination(const Op& op, DestOperand& dst) {
    const Register& r = dst.reg;
    // Returns true when the index is too large, after reporting it, so the callers below just
    // stop.
    auto outOfRange = [&](unsigned count, const char* range) {
      if (r.index < count) return false;
      Fail(RegisterName(r) + " is out of range " + range);
      return true;
    };
    switch (r.file) {
      case RegisterFile::Temp:
        if (outOfRange(kTempRegisters, "r0-r11")) return false;
        break;
      case RegisterFile::ColorOut:
        if (outOfRange(kColorOutputs, "oD0-oD1")) return false;
        break;
      case RegisterFile::TexCoordOut:
        if (outOfRange(kTexCoordOutputs, "oT0-oT7")) return false;
        break;
      case RegisterFile::Position: break;
      case RegisterFile::Fog:
      case RegisterFile::PointSize:
      case RegisterFile::Address:
        // These three files share the one-component rule below; a0 must additionally be register 0
        // and the target of a mov.
        if (r.file == RegisterFile::Address && (r.index != 0 || op.name != "mov")) {
          Fail(r.index != 0 ? "vs.1.1 has one address register, a0" : "a0 can only be written by mov");
          return false;
        }
        if (dst.hasMask && dst.mask != 0x1) {
          Fail(RegisterName(r) + " has only the .x component");
          return false;
        }
        // An absent mask also ends up as .x, so the encoded token names just the component that
        // exists.
        dst.mask = 0x1;
        break;
      default: Fail(RegisterName(r) + " cannot be written"); return false;
    }
    if (op.kind == Kind::Matrix) {
      // Each matrix row produces one component, so m4x3 with three rows writes .xyz and any other
      // explicit mask is refused.
      uint32_t need = MaskOfCount(op.rows);
      if (dst.hasMask && dst.mask != need) {
        Fail(std::string(op.name) + " writes " + MaskText(need) + "; the mask must be that or absent");
        return false;
      }
      dst.mask = need;
    }
    if (op.kind == Kind::Frc && dst.mask != 0x2 && dst.mask != 0x3) {
      Fail("frc in vs.1.1 writes only .y or .xy");
      return false;
    }
    return true;
  }

  // Channels of source `i` the instruction uses, before the swizzle.
  static uint32_t ChannelsUsed(const Op& op, int i, uint32_t destMask) {
    // The result feeds the read-before-write check, so a channel left out here would let an
    // unwritten component through, and one too many would reject valid code.
    switch (op.kind) {
      case Kind::Dp3: return 0x7;
      case Kind::Dp4: return 0xF;
      case Kind::Scalar: return 0x1;
      case Kind::Matrix: return MaskOfCount(op.inputs);
      // lit reads x, y and w; z plays no part.
      case Kind::Lit: return 0xB;
      // dst takes y and z from its first source, y and w from its second.
      case Kind::Dst: return i == 0 ? 0x6 : 0xA;
      // Componentwise instructions read just the channels they write, so mov r0.x, r1 needs only
      // r1.x.
      default: return destMask;
    }
  }

  // Expects destMask as CheckDestination left it. Fail returns nothing, so the comma expressions
  // report the error and yield false in one statement.
  bool CheckSource(const Op& op, int i, const SourceOperand& src, uint32_t destMask) {
    const Register& r = src.reg;
    std::string name = RegisterName(r);
    switch (r.file) {
      case RegisterFile::Temp:
        if (r.index >= kTempRegisters) return Fail(name + " is out of range r0-r11"), false;
        break;
      case RegisterFile::Input:
        if (r.index >= kInputRegisters) return Fail(name + " is out of range v0-v15"), false;
        break;
      case RegisterFile::Const:
        if (r.index >= kConstRegisters) return Fail(name + " is out of range c0-c95"), false;
        // A relative index needs a0 to have been loaded by an earlier statement.
        if (r.relative && !addressWritten_) return Fail(name + " reads a0 before a0 is written"), false;
        break;
      case RegisterFile::Address: return Fail("a0 can only be read as a constant index, c[a0.x + n]"), false;
      default: return Fail(name + " cannot be read"), false;
    }
    if (src.complement || src.suffix != SourceSuffix::None)
      return Fail("vs.1.1 sources take only negation and swizzles (\"" + name + "\")"), false;
    // The replicated swizzle puts the chosen component in channel x, the one channel ChannelsUsed
    // reports for scalar ops.
    if (op.kind == Kind::Scalar && !(src.hasSwizzle && src.IsReplicate()))
      return Fail(std::string(op.name) + " needs one component: write " + name + ".x, .y, .z or .w"), false;
    // The matrix operand stands for op.rows consecutive registers, so the whole range must fit,
    // not only the first.
    if (op.kind == Kind::Matrix && i == 1) {
      if (src.negate || src.hasSwizzle)
        return Fail("the matrix of " + std::string(op.name) + " takes no negation or swizzle"), false;
      // m4x4 from c92 ends at c95 and fits; from c93 it needs 93 + 4 = 97 registers and fails. A
      // relative index is skipped because its final value depends on a0 at run time.
      if (r.file == RegisterFile::Const && !r.relative && r.index + op.rows > kConstRegisters)
        return Fail("the matrix " + name + " runs past c95"), false;
      if (r.file == RegisterFile::Temp && r.index + op.rows > kTempRegisters)
        return Fail("the matrix " + name + " runs past r11"), false;
      if (r.file == RegisterFile::Input && r.index + op.rows > kInputRegisters)
        return Fail("the matrix " + name + " runs past v15"), false;
    }
    if (r.file == RegisterFile::Temp) {
      unsigned count = (op.kind == Kind::Matrix && i == 1) ? op.rows : 1;
      // The swizzle maps used channels to the components really read. For mov r0.xy, r1.zwzw the
      // channels are 0x3 but the need is 0xC; if only r1.xyz was written, the missing part is .w.
      uint32_t need = ComponentsRead(src, ChannelsUsed(op, i, destMask));
      // For a matrix in temporaries, every row register must already hold the components the dot
      // product reads.
      for (unsigned k = 0; k < count; ++k) {
        uint32_t missing = need & ~written_[r.index + k];
        if (missing)
          return Fail(std::string("r") + std::to_string(r.index + k) + MaskText(missing) +
                      " is read before it is written"),
                 false;
      }
    }
    return true;
  }

  // Tokens collect in a local vector and reach the output only after all checks pass, so a
  // rejected instruction adds neither tokens nor slots.
  void Instruction(const Op& op, const detail::Statement& st) {
    std::string error;
    std::vector<uint32_t> code{tk::Instruction(op.opcode, false)};
    DestOperand dst;
    SourceOperand src[3];
    if (op.kind != Kind::Nop) {
      if (!ParseDestination(st.operands[0], dst, error)) return Fail(error);
      if (!CheckDestination(op, dst)) return;
      // -1 means that no register of that file has been read yet in this instruction.
      int constUsed = -1, inputUsed = -1;
      for (int i = 0; i < op.sources; ++i) {
        if (!ParseSource(st.operands[1 + i], src[i], error)) return Fail(error);
        if (!CheckSource(op, i, src[i], dst.mask)) return;
        const Register& r = src[i].reg;
        // The offset keeps c5 and c[a0.x + 5] apart, as 5 and 1005. CheckSource has already
        // limited the index to 95 at most, so the two ranges cannot meet.
        int key = static_cast<int>(r.index) + (r.relative ? 1000 : 0);
        int* used = r.file == RegisterFile::Const ? &constUsed : r.file == RegisterFile::Input ? &inputUsed : nullptr;
        // Reading the same register twice is allowed, even with different swizzles; only a second,
        // different one is an error.
        if (used && *used >= 0 && *used != key)
          return Fail(std::string("vs.1.1 reads only one ") + (r.file == RegisterFile::Const ? "constant" : "input") +
                      " register per instruction");
        if (used) *used = key;
      }
      // A matrix op stands for several row steps, so writing the vector's own register would
      // change it for the later rows.
      if (op.kind == Kind::Matrix && dst.reg == src[0].reg)
        return Fail(std::string(op.name) + " cannot write the register it reads as the vector");
      code.push_back(EncodeDestination(dst));
      for (int i = 0; i < op.sources; ++i) code.push_back(EncodeSource(src[i], src[i].negate));
      // Marking comes after the source checks, so add r0, r0, v0 fails unless an earlier
      // instruction wrote r0. Masks accumulate: writing .x and later .y leaves 0x3.
      if (dst.reg.file == RegisterFile::Temp) written_[dst.reg.index] |= dst.mask;
      if (dst.reg.file == RegisterFile::Address) addressWritten_ = true;
    }
    out_.tokens.insert(out_.tokens.end(), code.begin(), code.end());
    slots_ += op.slots;
    lastLine_ = line_;
  }

  // Position, fog and point size share one register type and differ by number. Other files with no
  // case here were already refused by CheckDestination.
  static uint32_t EncodeDestination(const DestOperand& dst) {
    uint32_t type = 0, number = dst.reg.index;
    switch (dst.reg.file) {
      case RegisterFile::Temp: type = tk::kTemp; break;
      case RegisterFile::Address: type = tk::kAddress; break;
      case RegisterFile::Position:
        type = tk::kRasterOut;
        number = tk::kRasterPosition;
        break;
      case RegisterFile::Fog:
        type = tk::kRasterOut;
        number = tk::kRasterFog;
        break;
      case RegisterFile::PointSize:
        type = tk::kRasterOut;
        number = tk::kRasterPointSize;
        break;
      case RegisterFile::ColorOut: type = tk::kAttributeOut; break;
      case RegisterFile::TexCoordOut: type = tk::kTexCoordOut; break;
      default: break;
    }
    return tk::Destination(type, number, dst.mask);
  }

  // CheckSource lets only temporaries, inputs and constants through, so whatever is not one of the
  // first two is a constant.
  static uint32_t EncodeSource(const SourceOperand& src, bool negate) {
    uint32_t type = src.reg.file == RegisterFile::Temp    ? tk::kTemp
                    : src.reg.file == RegisterFile::Input ? tk::kInput
                                                          : tk::kConst;
    return tk::Source(type, src.reg.index, src.SwizzleBits(), negate ? tk::kModNegate : tk::kModNone, src.reg.relative);
  }

  Diagnostics& diag_;
  AssembledShader& out_;
  int line_ = 0;
  int lastLine_ = 0;
  unsigned slots_ = 0;
  // One mask per temporary, with a bit set for each component written so far; zero means that
  // nothing may be read from it.
  uint32_t written_[kTempRegisters] = {};
  bool addressWritten_ = false;
};

}  // namespace

void AssembleVertexShader11(const std::vector<Statement>& body, Diagnostics& diag, AssembledShader& out) {
  VertexAssembler assembler(diag, out);
  // An error does not stop the loop, so one run can report problems in several statements.
  for (const Statement& st : body) assembler.Assemble(st);
  assembler.Finish();
}

}  // namespace skv::d3dx::detail
