// ps.1.4: instruction table, phase and register rules, and encoding.
#include <cstring>
#include <string>

#include "platform/d3dx/shader_assembler_tokens.h"
#include "platform/d3dx/shader_assembler_versions.h"

namespace skv::d3dx::detail {
namespace {

namespace tk = tokens;

constexpr unsigned kTempRegisters = 6;
constexpr unsigned kConstRegisters = 8;
constexpr unsigned kTextureRegisters = 6;
constexpr unsigned kColorRegisters = 2;
constexpr unsigned kTextureSlotsPerPhase = 6;
constexpr unsigned kArithmeticSlotsPerPhase = 8;
constexpr unsigned kMaxDivideZ = 2;
constexpr uint32_t kAlpha = 0x8;
constexpr uint32_t kRgb = 0x7;

enum class Kind { Arithmetic, Texld, Texcrd, Texkill, Texdepth, Nop };

struct Op {
  std::string_view name;
  uint32_t opcode;
  // Source operands only. Handle adds one for the register in front, so texkill and texdepth, with
  // 0 here, take one operand.
  int sources;
  Kind kind;
};

constexpr Op kOps[] = {
    {"add", tk::kAdd, 2, Kind::Arithmetic},      {"sub", tk::kSub, 2, Kind::Arithmetic},
    {"mul", tk::kMul, 2, Kind::Arithmetic},      {"mad", tk::kMad, 3, Kind::Arithmetic},
    {"lrp", tk::kLrp, 3, Kind::Arithmetic},      {"dp3", tk::kDp3, 2, Kind::Arithmetic},
    {"dp4", tk::kDp4, 2, Kind::Arithmetic},      {"cnd", tk::kCnd, 3, Kind::Arithmetic},
    {"cmp", tk::kCmp, 3, Kind::Arithmetic},      {"mov", tk::kMov, 1, Kind::Arithmetic},
    {"bem", tk::kBem, 2, Kind::Arithmetic},      {"nop", tk::kNop, 0, Kind::Nop},
    {"texld", tk::kTex, 1, Kind::Texld},         {"texcrd", tk::kTexCoord, 1, Kind::Texcrd},
    {"texkill", tk::kTexKill, 0, Kind::Texkill}, {"texdepth", tk::kTexDepth, 0, Kind::Texdepth},
};

// Returns a pointer into the constant table, or nullptr. "def" and "phase" are not in it; Handle
// deals with them before looking here.
const Op* FindOp(std::string_view name) {
  for (const Op& op : kOps)
    if (op.name == name) return &op;
  return nullptr;
}

std::string MaskText(uint32_t mask) {
  std::string s = ".";
  for (int c = 0; c < 4; ++c)
    if (mask & (1u << c)) s += "rgba"[c];
  return s;
}

// Which coordinate selector a read of a t register uses; every read of one t register must agree.
enum class Selector { Unknown, Xyz, Xyw };

// Checks and encodes the body one statement at a time. Assemble hands a statement to Handle, which
// sorts it by opcode and passes it to one method per kind; that method parses the operands, checks
// them against the state gathered so far, appends tokens and records what was written. Statements
// must come in source order, since limits, phase rules and read-before-write checks look back at
// earlier ones. After a failure the object goes on with the next statement, so one run can report
// several errors.
class PixelAssembler {
 public:
  // Without a marker the whole shader is treated as the second phase, which is why v0 and v1 are
  // readable in it. Rules that need a real first phase test hasPhaseMarker_ as well.
  PixelAssembler(Diagnostics& diag, AssembledShader& out, bool hasPhaseMarker)
      : diag_(diag), out_(out), hasPhaseMarker_(hasPhaseMarker), phase_(hasPhaseMarker ? 1 : 2) {}

  void Assemble(const detail::Statement& st) {
    line_ = st.line;
    // Stays false unless Arithmetic gets to its end, so a failed statement or any other kind
    // cannot be the first half of a pair. previousPairable_ changes after Handle because CheckPair
    // still needs the value of the statement before.
    bool pairable = false;
    Handle(st, pairable);
    previousPairable_ = pairable;
  }

 private:
  void Fail(const std::string& message) { diag_.Error(line_, message); }

  void Handle(const detail::Statement& st, bool& pairable) {
    std::string error;
    InstructionName name;
    if (!ParseInstructionName(st.word, name, error)) return Fail(error);
    if (name.opcode == "def") return Define(st, name);
    // Cleared before the opcode is looked up, so even an unknown instruction ends the place for
    // defs.
    definesAllowed_ = false;
    if (name.opcode == "phase") return Phase(st, name);
    const Op* op = FindOp(name.opcode);
    if (!op) return Fail("unknown ps.1.4 instruction \"" + name.opcode + "\"");
    size_t expected = op->kind == Kind::Nop ? 0 : 1 + static_cast<size_t>(op->sources);
    if (st.operands.size() != expected)
      return Fail(std::string(op->name) + " takes " + std::to_string(expected) + " operands, not " +
                  std::to_string(st.operands.size()));
    if (op->kind == Kind::Nop) {
      if (st.coissue || name.hasModifiers) return Fail("nop takes no modifiers and cannot be co-issued");
      return Emit({tk::Instruction(tk::kNop, false)});
    }
    if (op->kind == Kind::Arithmetic) return Arithmetic(*op, name, st, pairable);
    if (st.coissue) return Fail("texture instructions cannot be co-issued");
    if (name.hasModifiers) return Fail("texture instructions take no instruction modifiers");
    if (sawArithmetic_) return Fail("texture instructions must come before the arithmetic instructions of their phase");
    // Equality with seven reports the overrun once per phase; an eighth texture instruction is
    // still checked for its own errors.
    if (++textureSlots_ == kTextureSlotsPerPhase + 1)
      return Fail("more than " + std::to_string(kTextureSlotsPerPhase) + " texture instructions in phase " +
                  std::to_string(phase_));
    switch (op->kind) {
      case Kind::Texld: return Texld(st);
      case Kind::Texcrd: return Texcrd(st);
      case Kind::Texkill: return Texkill(st);
      default: return Texdepth(st);
    }
  }

  void Emit(std::initializer_list<uint32_t> code) { out_.tokens.insert(out_.tokens.end(), code); }

  void Define(const detail::Statement& st, const InstructionName& name) {
    if (st.coissue || name.hasModifiers) return Fail("def takes no modifiers and cannot be co-issued");
    if (!definesAllowed_) return Fail("def must come before the first instruction");
    unsigned reg = 0;
    uint32_t values[4];
    std::string error;
    if (!detail::ParseDefine(st, kConstRegisters, reg, values, error)) return Fail(error);
    Emit({tk::Instruction(tk::kDef, false), tk::Destination(tk::kConst, reg, tk::kFullMask), values[0], values[1],
          values[2], values[3]});
  }

  void Phase(const detail::Statement& st, const InstructionName& name) {
    if (st.coissue || name.hasModifiers || !st.operands.empty())
      return Fail("phase stands alone: no operands, modifiers or co-issue");
    // phase_ starts at 1 when a marker exists, so 2 here means one has already been passed.
    if (phase_ == 2) return Fail("a ps.1.4 shader has at most one phase marker");
    Emit({tk::kPhase});
    phase_ = 2;
    // The copy must come before alpha is cleared. A register written in full keeps 0xF in
    // firstPhaseWritten_ and 0x7 in written_; the first serves texld reads and the alpha hint in
    // CheckWritten.
    for (unsigned i = 0; i < kTempRegisters; ++i) {
      firstPhaseWritten_[i] = written_[i];
      written_[i] &= ~kAlpha;  // only the colour part of a register survives the phase marker
    }
    // Only the per-phase counts restart. The selectors, the _dz count and bemUsed_ hold for the
    // whole shader.
    textureSlots_ = 0;
    arithmeticSlots_ = 0;
    sawArithmetic_ = false;
  }

  bool TempDestination(const Register& r, const char* what) {
    if (r.file == RegisterFile::Temp && r.index < kTempRegisters) return true;
    Fail(std::string(what) + " writes a temporary register r0-r5, not " + RegisterName(r));
    return false;
  }

  // Needs an index below kTempRegisters. With need 0x7 and 0x3 written, missing is 0x4 and the
  // message names ".b". The caller picks the table: written_ for what is readable now,
  // firstPhaseWritten_ for what the first phase left behind.
  bool CheckWritten(unsigned index, uint32_t need, const uint32_t* written) {
    uint32_t missing = need & ~written[index];
    if (!missing) return true;
    Fail(std::string("r") + std::to_string(index) + MaskText(missing) + " is read before it is written" +
         (phase_ == 2 && (missing & kAlpha) && (firstPhaseWritten_[index] & kAlpha)
              ? " (alpha does not survive the phase marker)"
              : ""));
    return false;
  }

  // t register read by texld/texcrd: selector rules shared by both.
  bool TextureCoordinateSource(const SourceOperand& src, const char* what, Selector& selector) {
    if (src.negate || src.complement || (src.suffix != SourceSuffix::None && src.suffix != SourceSuffix::DivideW)) {
      Fail(std::string(what) + " takes only _dw on a t register (and _dz on an r register with texld)");
      return false;
    }
    if (src.reg.index >= kTextureRegisters) {
      Fail(RegisterName(src.reg) + " is out of range t0-t5");
      return false;
    }
    selector = Selector::Xyz;
    if (src.hasSwizzle) {
      // After repeating the last letter, .xyz is 0, 1, 2, 2 and .xyw is 0, 1, 3, 3. The length
      // test is needed to refuse .xyww, which has the same components as .xyw.
      if (src.swizzleLength == 3 && src.components[0] == 0 && src.components[1] == 1 && src.components[2] == 3)
        selector = Selector::Xyw;
      else if (!(src.swizzleLength == 3 && src.components[0] == 0 && src.components[1] == 1 &&
                 src.components[2] == 2)) {
        Fail(std::string(what) + " reads t registers as .xyz or .xyw, not ." + src.swizzleText);
        return false;
      }
    }
    if (src.suffix == SourceSuffix::DivideW && selector != Selector::Xyw) {
      Fail("_dw divides by w: write " + RegisterName(src.reg) + "_dw.xyw");
      return false;
    }
    // Kept across the phase marker, so t0.xyz in the first phase and t0.xyw in the second
    // conflict.
    Selector& seen = selectors_[src.reg.index];
    if (seen != Selector::Unknown && seen != selector) {
      Fail("every read of " + RegisterName(src.reg) + " must use the same selector, .xyz or .xyw");
      return false;
    }
    seen = selector;
    return true;
  }

  static uint32_t CoordinateModifier(SourceSuffix suffix) {
    return suffix == SourceSuffix::DivideW   ? tk::kModDivideW
           : suffix == SourceSuffix::DivideZ ? tk::kModDivideZ
                                             : tk::kModNone;
  }

  void Texld(const detail::Statement& st) {
    std::string error;
    DestOperand dst;
    SourceOperand src;
    if (!ParseDestination(st.operands[0], dst, error)) return Fail(error);
    if (!TempDestination(dst.reg, "texld")) return;
    if (dst.hasMask && dst.mask != tk::kFullMask) return Fail("texld takes no write mask");
    if (!ParseSource(st.operands[1], src, error)) return Fail(error);
    uint32_t type = tk::kTexture;
    if (src.reg.file == RegisterFile::Texture) {
      Selector selector;
      if (!TextureCoordinateSource(src, "texld", selector)) return;
    } else if (src.reg.file == RegisterFile::Temp) {
      type = tk::kTemp;
      if (src.reg.index >= kTempRegisters) return Fail(RegisterName(src.reg) + " is out of range r0-r5");
      // Without a marker phase_ is 2 from the start, so it cannot alone show that a first phase
      // has run.
      if (!hasPhaseMarker_ || phase_ == 1) return Fail("texld reads a temporary register only in the second phase");
      if (src.negate || src.complement || (src.suffix != SourceSuffix::None && src.suffix != SourceSuffix::DivideZ))
        return Fail("texld takes only _dz on an r register (and _dw on a t register)");
      if (src.hasSwizzle &&
          !(src.swizzleLength == 3 && src.components[0] == 0 && src.components[1] == 1 && src.components[2] == 2))
        return Fail("texld reads r registers as .xyz, not ." + src.swizzleText);
      if (src.suffix == SourceSuffix::DivideZ && ++divideZCount_ > kMaxDivideZ)
        return Fail("_dz may be used at most twice in a shader");
      // Checks against the first phase, not written_: a register filled only since the marker does
      // not count. Its .rgb must have been written there.
      if (!CheckWritten(src.reg.index, kRgb, firstPhaseWritten_)) return;
    } else {
      return Fail("texld reads texture coordinates from t0-t5 or, in the second phase, r0-r5; not " +
                  RegisterName(src.reg));
    }
    written_[dst.reg.index] = tk::kFullMask;
    Emit({tk::Instruction(tk::kTex, false), tk::Destination(tk::kTemp, dst.reg.index, tk::kFullMask),
          tk::Source(type, src.reg.index, src.SwizzleBits(), CoordinateModifier(src.suffix))});
  }

  void Texcrd(const detail::Statement& st) {
    std::string error;
    DestOperand dst;
    SourceOperand src;
    if (!ParseDestination(st.operands[0], dst, error)) return Fail(error);
    if (!TempDestination(dst.reg, "texcrd")) return;
    if (!ParseSource(st.operands[1], src, error)) return Fail(error);
    if (src.reg.file != RegisterFile::Texture)
      return Fail("texcrd copies a texture coordinate register t0-t5, not " + RegisterName(src.reg));
    Selector selector;
    if (!TextureCoordinateSource(src, "texcrd", selector)) return;
    // With _dw only .rg (0x3) passes; otherwise .rgb or .rg does. A missing mask is refused
    // because it would stand for all four channels, alpha included.
    uint32_t allowed = src.suffix == SourceSuffix::DivideW ? 0x3 : kRgb;
    if (!dst.hasMask || (dst.mask != allowed && dst.mask != 0x3))
      return Fail(src.suffix == SourceSuffix::DivideW ? "texcrd with _dw writes .rg"
                                                      : "texcrd writes .rgb or .rg (its alpha is undefined)");
    // Added to the earlier bits: .rg written over a register that already had .a gives 0xB.
    written_[dst.reg.index] |= dst.mask;
    Emit({tk::Instruction(tk::kTexCoord, false), tk::Destination(tk::kTemp, dst.reg.index, dst.mask),
          tk::Source(tk::kTexture, src.reg.index, src.SwizzleBits(), CoordinateModifier(src.suffix))});
  }

  void Texkill(const detail::Statement& st) {
    std::string error;
    DestOperand dst;
    // The tested register is parsed and encoded as a destination although it is only read, so no
    // write is recorded in written_.
    if (!ParseDestination(st.operands[0], dst, error)) return Fail(error);
    if (dst.hasMask) return Fail("texkill takes no write mask");
    uint32_t type = tk::kTemp;
    if (dst.reg.file == RegisterFile::Texture) {
      if (dst.reg.index >= kTextureRegisters) return Fail(RegisterName(dst.reg) + " is out of range t0-t5");
      type = tk::kTexture;
    } else if (dst.reg.file == RegisterFile::Temp) {
      if (dst.reg.index >= kTempRegisters) return Fail(RegisterName(dst.reg) + " is out of range r0-r5");
      // Unlike a texld read, this looks at the current state, so values written since the marker
      // count.
      if (!CheckWritten(dst.reg.index, kRgb, written_)) return;
    } else {
      return Fail("texkill tests a t or r register, not " + RegisterName(dst.reg));
    }
    Emit({tk::Instruction(tk::kTexKill, false), tk::Destination(type, dst.reg.index, tk::kFullMask)});
  }

  void Texdepth(const detail::Statement& st) {
    std::string error;
    DestOperand dst;
    if (!ParseDestination(st.operands[0], dst, error)) return Fail(error);
    if (!(dst.reg.file == RegisterFile::Temp && dst.reg.index == 5) || dst.hasMask)
      return Fail("texdepth works on r5 only");
    if (!hasPhaseMarker_ || phase_ == 1) return Fail("texdepth belongs to the second phase");
    if (!CheckWritten(5, 0x3, written_)) return;
    Emit({tk::Instruction(tk::kTexDepth, false), tk::Destination(tk::kTemp, 5, tk::kFullMask)});
  }

  bool ArithmeticSource(const Op& op, const SourceOperand& src, uint32_t destMask) {
    const Register& r = src.reg;
    std::string name = RegisterName(r);
    switch (r.file) {
      case RegisterFile::Temp:
        if (r.index >= kTempRegisters) return Fail(name + " is out of range r0-r5"), false;
        break;
      case RegisterFile::Const:
        if (r.relative) return Fail("pixel shaders have no relative addressing"), false;
        if (r.index >= kConstRegisters) return Fail(name + " is out of range c0-c7"), false;
        break;
      case RegisterFile::Input:
        if (r.index >= kColorRegisters) return Fail(name + " is out of range v0-v1"), false;
        if (phase_ == 1) return Fail("colour registers v0/v1 are available only in the second phase"), false;
        break;
      case RegisterFile::Texture:
        return Fail("arithmetic instructions cannot read " + name + "; use texcrd or texld"), false;
      default: return Fail(name + " is not a pixel shader register"), false;
    }
    if (src.suffix == SourceSuffix::DivideZ || src.suffix == SourceSuffix::DivideW)
      return Fail("_dz and _dw belong to texld and texcrd"), false;
    // Also stops "-1-r0", which ParseSource lets through, so ArithmeticModifier can test
    // complement first and ignore the rest.
    if (src.complement && (src.negate || src.suffix != SourceSuffix::None))
      return Fail(std::string("1-") + name + " (complement) cannot be combined with another source modifier"), false;
    // Allowed are no swizzle, the full .rgba, and one component, such as .a or .aaaa. A .rgb
    // fails, because its components are 0, 1, 2, 2.
    bool identity = src.swizzleLength == 4 && src.SwizzleBits() == tk::kIdentitySwizzle;
    if (src.hasSwizzle && !identity && !src.IsReplicate())
      return Fail("ps.1.4 selects one component with .r, .g, .b or .a; ." + src.swizzleText + " is not allowed"), false;
    if (r.file == RegisterFile::Temp) {
      // The dot products and bem read fixed channels whatever the mask says: dp3 into r0.r still
      // needs three. The others work per channel, so an add into .a asks about channel 0x8 alone.
      uint32_t channels = op.opcode == tk::kDp3   ? kRgb
                          : op.opcode == tk::kDp4 ? 0xF
                          : op.opcode == tk::kBem ? 0x3
                                                  : destMask;
      if (!CheckWritten(r.index, ComponentsRead(src, channels), written_)) return false;
    }
    return true;
  }

  static uint32_t ArithmeticModifier(const SourceOperand& src) {
    if (src.complement) return tk::kModComplement;
    // Each suffix has a separate negated code, so '-' is folded in here: -r0_bx2 becomes
    // kModSignNegate. _dz and _dw were refused earlier, so default is a source without suffix.
    switch (src.suffix) {
      case SourceSuffix::Bias: return src.negate ? tk::kModBiasNegate : tk::kModBias;
      case SourceSuffix::Bx2: return src.negate ? tk::kModSignNegate : tk::kModSign;
      case SourceSuffix::X2: return src.negate ? tk::kModX2Negate : tk::kModX2;
      default: return src.negate ? tk::kModNegate : tk::kModNone;
    }
  }

  bool CheckPair(const Op& op, uint32_t mask) {
    if (!previousPairable_) {
      Fail("'+' pairs an arithmetic instruction with the arithmetic instruction just before it");
      return false;
    }
    if (op.opcode == tk::kDp4 || op.opcode == tk::kBem || previousOpcode_ == tk::kDp4 || previousOpcode_ == tk::kBem) {
      Fail("dp4 and bem cannot be co-issued");
      return false;
    }
    // One mask must be exactly 0x8 and the other free of that bit, in either order: 0x7 then 0x8
    // passes, while a destination without a mask (0xF) fails on either side.
    bool split = (mask == kAlpha && (previousMask_ & ~kRgb) == 0) || (previousMask_ == kAlpha && (mask & ~kRgb) == 0);
    if (!split) {
      Fail("co-issued instructions split the work: one writes .a only, the other colour (.rgb) only");
      return false;
    }
    return true;
  }

  void Arithmetic(const Op& op, const InstructionName& name, const detail::Statement& st, bool& pairable) {
    std::string error;
    DestOperand dst;
    SourceOperand src[3];
    if (!ParseDestination(st.operands[0], dst, error)) return Fail(error);
    // data() can serve as a C string because the names in kOps are views of whole literals.
    if (!TempDestination(dst.reg, op.name.data())) return;
    if (op.opcode == tk::kBem) {
      if (dst.mask != 0x3) return Fail("bem writes .rg");
      if (!hasPhaseMarker_ || phase_ == 2) return Fail("bem belongs to the first phase, before the phase marker");
      if (bemUsed_) return Fail("bem may be used once per shader");
      bemUsed_ = true;
    }
    if (st.coissue && !CheckPair(op, dst.mask)) return;
    int regs = 0, consts = 0, colors = 0;
    for (int i = 0; i < op.sources; ++i) {
      if (!ParseSource(st.operands[1 + i], src[i], error)) return Fail(error);
      if (!ArithmeticSource(op, src[i], dst.mask)) return;
      bool repeated = false;
      // Register equality ignores modifiers and swizzles: mad r0, c0.r, -c0, c1 counts two
      // constants, while c0, c1 and c2 together go over the limit.
      for (int j = 0; j < i; ++j) repeated |= src[j].reg == src[i].reg;
      if (repeated) continue;
      regs += src[i].reg.file == RegisterFile::Temp;
      consts += src[i].reg.file == RegisterFile::Const;
      colors += src[i].reg.file == RegisterFile::Input;
    }
    if (regs > 3 || consts > 2 || colors > 2)
      return Fail("too many different registers in one instruction: at most 3 r, 2 c and 2 v");
    sawArithmetic_ = true;
    // A co-issued instruction shares the slot of its partner, and bem takes two.
    unsigned slots = st.coissue ? 0 : op.opcode == tk::kBem ? 2 : 1;
    unsigned before = arithmeticSlots_;
    arithmeticSlots_ += slots;
    // A plain equality would miss the step from 7 to 9 that bem makes. Testing both sides reports
    // the overrun once per phase.
    if (before <= kArithmeticSlotsPerPhase && arithmeticSlots_ > kArithmeticSlotsPerPhase)
      return Fail("more than " + std::to_string(kArithmeticSlotsPerPhase) + " arithmetic instructions in phase " +
                  std::to_string(phase_));
    out_.tokens.push_back(tk::Instruction(op.opcode, st.coissue));
    out_.tokens.push_back(tk::Destination(tk::kTemp, dst.reg.index, dst.mask, name.saturate, name.shift));
    // ArithmeticSource has let through only r, c and v registers, so what is neither r nor c is an
    // input.
    for (int i = 0; i < op.sources; ++i)
      out_.tokens.push_back(tk::Source(src[i].reg.file == RegisterFile::Temp    ? tk::kTemp
                                       : src[i].reg.file == RegisterFile::Const ? tk::kConst
                                                                                : tk::kInput,
                                       src[i].reg.index, src[i].SwizzleBits(), ArithmeticModifier(src[i])));
    // Recorded only after the sources were checked, so add r0, r0, c0 fails when r0 has not been
    // written before.
    written_[dst.reg.index] |= dst.mask;
    // The second half of a pair cannot start another, so a '+' line directly after a '+' line is
    // refused.
    pairable = !st.coissue;
    previousOpcode_ = op.opcode;
    previousMask_ = dst.mask;
  }

  // Both references must outlive the assembler; tokens and errors go straight into the caller's
  // objects.
  Diagnostics& diag_;
  AssembledShader& out_;
  const bool hasPhaseMarker_;
  // 1 or 2; without a marker it is 2 throughout.
  int phase_;
  int line_ = 0;
  bool definesAllowed_ = true;
  bool sawArithmetic_ = false;
  unsigned textureSlots_ = 0;
  unsigned arithmeticSlots_ = 0;
  // One write mask per r register: the channels a read may use at this point.
  uint32_t written_[kTempRegisters] = {};
  uint32_t firstPhaseWritten_[kTempRegisters] = {};
  Selector selectors_[kTextureRegisters] = {};
  unsigned divideZCount_ = 0;
  bool bemUsed_ = false;
  bool previousPairable_ = false;
  // This and previousMask_ are meaningful only while previousPairable_ is true; other statements
  // leave them stale.
  uint32_t previousOpcode_ = 0;
  uint32_t previousMask_ = 0;
};

}  // namespace

void AssemblePixelShader14(const std::vector<Statement>& body, Diagnostics& diag, AssembledShader& out) {
  bool hasPhaseMarker = false;
  // The marker has to be found in advance, because the rules for the first statement depend on
  // whether one follows later.
  for (const Statement& st : body) hasPhaseMarker |= st.word == "phase";
  PixelAssembler assembler(diag, out, hasPhaseMarker);
  for (const Statement& st : body) assembler.Assemble(st);
}

}  // namespace skv::d3dx::detail
