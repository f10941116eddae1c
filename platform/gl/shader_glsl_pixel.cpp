// ps.1.4 token streams to `vec4 skv_pixel_shader()`.
//
// The temporaries r0-r5 are locals; r0 is returned. Values follow the register ranges of ps.1.4:
// every write to r0-r5 is held in [-8, 8] (or [0, 1] with _sat) after the result shift, constants
// read as [-1, 1]. Each instruction computes its result into a local of its own and writes it
// after the instruction it is co-issued with has computed too, so a co-issued pair reads the
// registers as they were before either. `def` constants become `const vec4 skv_ps_defN` that
// replace the device's skv_pc[N]; texdepth writes gl_FragDepth.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler_tokens.h"
#include "platform/gl/shader_glsl.h"
#include "platform/gl/shader_glsl_stream.h"
#include "platform/gl/shader_glsl_text.h"

namespace skv::gl {
namespace {

namespace tk = skv::d3dx::tokens;
using detail::Instruction;
using detail::Operand;

// A register number is tested against these counts before it reaches a generated name, an array
// index or a bit shift, so an out-of-range number stops the translation.
constexpr unsigned kTemps = 6;
constexpr unsigned kConstants = 8;
constexpr unsigned kTexCoords = 6;
constexpr unsigned kColors = 2;
constexpr int kMaxShift = 3;

// texkill and texdepth carry their one register in the destination slot, so both have zero sources
// and Translate inspects ins.destination for them. The stream reader refuses an opcode with no row
// here.
constexpr detail::OpcodeShape kOpcodes[] = {
    {tk::kNop, "nop", false, 0},          {tk::kMov, "mov", true, 1},    {tk::kAdd, "add", true, 2},
    {tk::kSub, "sub", true, 2},           {tk::kMad, "mad", true, 3},    {tk::kMul, "mul", true, 2},
    {tk::kLrp, "lrp", true, 3},           {tk::kDp3, "dp3", true, 2},    {tk::kDp4, "dp4", true, 2},
    {tk::kCnd, "cnd", true, 3},           {tk::kCmp, "cmp", true, 3},    {tk::kBem, "bem", true, 2},
    {tk::kTexCoord, "texcrd", true, 1},   {tk::kTex, "texld", true, 1},  {tk::kTexKill, "texkill", true, 0},
    {tk::kTexDepth, "texdepth", true, 0}, {tk::kDef, "def", true, 0, 4}, {detail::kPhaseOpcode, "phase", false, 0},
};

// Decides whether an instruction may be part of a co-issued pair and whether it may take a result
// shift or _sat. An arithmetic opcode added to kOpcodes needs a case here as well, or both would
// be refused.
bool IsArithmetic(uint32_t opcode) {
  switch (opcode) {
    case tk::kMov:
    case tk::kAdd:
    case tk::kSub:
    case tk::kMad:
    case tk::kMul:
    case tk::kLrp:
    case tk::kDp3:
    case tk::kDp4:
    case tk::kCnd:
    case tk::kCmp:
    case tk::kBem: return true;
    default: return false;
  }
}

// Translates one program and is then spent, because the text, masks and phase count build up in
// the members and nothing resets them. Translate checks an instruction and appends its computation
// to code_, while the register write waits in pending_ until Flush.
class PixelTranslator {
 public:
  explicit PixelTranslator(uint32_t cubeStageMask) : cubeStageMask_(cubeStageMask) {}

  // Fills the body and masks only on success; a refused program changes nothing in result but its
  // error, so ok stays false.
  bool Run(const std::vector<Instruction>& program, GlslTranslation& result) {
    // Constants are defined before any instruction runs, wherever the def stands.
    for (const Instruction& ins : program)
      if (ins.opcode == tk::kDef && !Define(ins)) return Failed(result);
    bool previousArithmetic = false;
    for (size_t k = 0; k < program.size(); ++k) {
      const Instruction& ins = program[k];
      if (ins.coissue && (!IsArithmetic(ins.opcode) || !previousArithmetic)) {
        Fail(ins, "'+' co-issues an arithmetic instruction with the arithmetic instruction before it");
        return Failed(result);
      }
      // Writes queued by the previous instruction or pair go out before this one computes. A
      // co-issued instruction skips that: after `add r0.rgb, r0, r1`, a `+mov r1.a, r0.b` still
      // reads the old r0.b.
      if (!ins.coissue) Flush();
      if (!Translate(ins, k)) return Failed(result);
      // A co-issued instruction does not count as a possible first half, so a pair cannot grow to
      // three: in add, +mul, +mov the mov is refused.
      previousArithmetic = IsArithmetic(ins.opcode) && !ins.coissue;
    }
    // The last instruction or pair has no successor to flush it; without this call its writes
    // would be missing from the returned r0.
    Flush();
    std::string body = declarations_;
    body += "vec4 skv_pixel_shader() {\n";
    // GLSL leaves an uninitialised local undefined, so the temporaries start at zero. That also
    // settles the components a masked write leaves alone.
    for (unsigned r = 0; r < kTemps; ++r) body += "    vec4 r" + std::to_string(r) + " = vec4(0.0);\n";
    body += code_;
    body += "    return r0;\n}\n";
    result.body = std::move(body);
    result.inputMask = inputMask_;
    result.samplerMask = samplerMask_;
    result.ok = true;
    return true;
  }

 private:
  // Keeps the first message and returns false, so a check can end in `return Fail(...)`.
  bool Fail(const Instruction& ins, const std::string& message) {
    if (error_.empty()) error_ = "token " + std::to_string(ins.position) + ": " + message;
    return false;
  }
  bool Failed(GlslTranslation& result) {
    result.error = error_;
    return false;
  }

  // Puts the value into declarations_ and marks the register in defined_, which makes Read name
  // the const instead of the device's array. A value of 2.5 is stored as 1.0, so Read adds no
  // clamp for it.
  bool Define(const Instruction& ins) {
    const Operand& d = ins.destination;
    if (ins.coissue || d.type != tk::kConst || d.number >= kConstants)
      return Fail(ins, "def defines a constant register c0-c7");
    // Stored as read: constants hold [-1, 1] (NaN reads as -1).
    uint32_t bits[4];
    for (int c = 0; c < 4; ++c) {
      float f;
      std::memcpy(&f, &ins.values[c], sizeof f);
      // The inner fmax meets a NaN first and returns -1.0; with the two calls swapped a NaN would
      // become 1.0.
      f = std::fmin(1.0f, std::fmax(-1.0f, f));
      std::memcpy(&bits[c], &f, sizeof f);
    }
    // The first def of a register is the one declared, since a second global const of the same
    // name would be a GLSL redefinition error.
    if (!(defined_ & (1u << d.number)))
      declarations_ += "const vec4 skv_ps_def" + std::to_string(d.number) + " = " + detail::Vec4Literal(bits) + ";\n";
    defined_ |= 1u << d.number;
    return true;
  }

  // The number also selects the sampler for texld and the skv_bumpenv entry for bem, and both sets
  // have six members like the temporaries.
  bool TempDestination(const Instruction& ins, const char* what) {
    const Operand& d = ins.destination;
    if (d.type != tk::kTemp || d.number >= kTemps) return Fail(ins, std::string(what) + " writes r0-r5");
    return true;
  }

  // Read depends on this check: its default case assumes a constant register and shifts by the
  // register number.
  bool ArithmeticSource(const Instruction& ins, const Operand& s) {
    if (s.relative) return Fail(ins, "ps.1.4 has no relative addressing");
    if (s.modifier > tk::kModX2Negate) return Fail(ins, "_dz and _dw belong to texld and texcrd");
    bool ok = false;
    switch (s.type) {
      case tk::kTemp: ok = s.number < kTemps; break;
      case tk::kConst: ok = s.number < kConstants; break;
      case tk::kInput: ok = s.number < kColors; break;
      default: break;
    }
    if (!ok)
      return Fail(ins, "arithmetic reads r0-r5, c0-c7 or v0-v1, not register file " + std::to_string(s.type) +
                           " number " + std::to_string(s.number));
    return true;
  }

  // Applies the swizzle first and the modifier after it. Modified forms are parenthesised because
  // Arithmetic joins the strings with operators, and an open `x - 0.5` after a `*` would group
  // wrongly. For example, 0.75 reads as 0.25 with kModBias and as 0.5 with kModSign.
  std::string Read(const Operand& s) {
    const std::string n = std::to_string(s.number);
    std::string x;
    switch (s.type) {
      case tk::kTemp: x = "r" + n; break;
      case tk::kInput: x = "skv_color" + n; break;
      default: x = (defined_ & (1u << s.number)) ? "skv_ps_def" + n : "clamp(skv_pc[" + n + "], -1.0, 1.0)";
    }
    x += detail::SwizzleSuffix(s.swizzle);
    switch (s.modifier) {
      case tk::kModNegate: return "(-" + x + ")";
      case tk::kModBias: return "(" + x + " - 0.5)";
      case tk::kModBiasNegate: return "(0.5 - " + x + ")";
      case tk::kModSign: return "(2.0 * " + x + " - 1.0)";
      case tk::kModSignNegate: return "(1.0 - 2.0 * " + x + ")";
      case tk::kModComplement: return "(1.0 - " + x + ")";
      case tk::kModX2: return "(2.0 * " + x + ")";
      case tk::kModX2Negate: return "(-2.0 * " + x + ")";
      default: return x;
    }
  }

  // Returns the full four-component result before shift and clamp, which Compute applies. Dot
  // products are spread over all four components so that any write mask finds the value.
  std::string Arithmetic(const Instruction& ins) {
    std::string s[3];
    for (int i = 0; i < ins.sourceCount; ++i) s[i] = Read(ins.sources[i]);
    switch (ins.opcode) {
      case tk::kMov: return s[0];
      case tk::kAdd: return s[0] + " + " + s[1];
      case tk::kSub: return s[0] + " - " + s[1];
      case tk::kMad: return s[0] + " * " + s[1] + " + " + s[2];
      case tk::kMul: return s[0] + " * " + s[1];
      // GLSL's mix weights its second argument by the third, hence the reversed order: a factor of
      // 0.25 with src1 = 1 and src2 = 0 gives 0.25.
      case tk::kLrp: return "mix(" + s[2] + ", " + s[1] + ", " + s[0] + ")";
      case tk::kDp3: return "vec4(dot((" + s[0] + ").xyz, (" + s[1] + ").xyz))";
      case tk::kDp4: return "vec4(dot(" + s[0] + ", " + s[1] + "))";
      // With a boolean vector, mix selects per component instead of blending, so an infinity or
      // NaN in the rejected operand cannot leak through. A first source of exactly 0.5 selects
      // src2 here, while cmp selects src1 at exactly 0.
      case tk::kCnd: return "mix(" + s[2] + ", " + s[1] + ", greaterThan(" + s[0] + ", vec4(0.5)))";
      case tk::kCmp: return "mix(" + s[2] + ", " + s[1] + ", greaterThanEqual(" + s[0] + ", vec4(0.0)))";
      default: {  // bem: the stage's 2x2 bump matrix applied to src1.rg, added to src0.rg
        // The stage is the destination's number, so bem into r2 uses skv_bumpenv[2]. Red becomes
        // src0.r + m00 * src1.r + m10 * src1.g, and green does the same with m01 and m11.
        const std::string m = "skv_bumpenv[" + std::to_string(ins.destination.number) + "]";
        return "vec4((" + s[0] + ").xy + " + m + ".xy * (" + s[1] + ").x + " + m + ".zw * (" + s[1] + ").y, 0.0, 0.0)";
      }
    }
  }

  // Texture coordinates of texld/texcrd: t0-t5 (optionally _dw) or, for texld, r0-r5 (optionally _dz).
  bool CoordinateSource(const Instruction& ins, bool allowTemp) {
    const Operand& s = ins.sources[0];
    if (s.relative) return Fail(ins, "ps.1.4 has no relative addressing");
    if (s.type == tk::kTexture && s.number < kTexCoords &&
        (s.modifier == tk::kModNone || s.modifier == tk::kModDivideW))
      return true;
    if (allowTemp && s.type == tk::kTemp && s.number < kTemps &&
        (s.modifier == tk::kModNone || s.modifier == tk::kModDivideZ))
      return true;
    return Fail(ins, allowTemp ? "texld reads t0-t5 (plain or _dw) or r0-r5 (plain or _dz)"
                               : "texcrd reads t0-t5 (plain or _dw)");
  }

  // Naming a texture coordinate also records it in inputMask_, which is how the caller learns that
  // the shader reads it.
  std::string Coordinates(const Operand& s) {
    std::string base;
    if (s.type == tk::kTexture) {
      inputMask_ |= 1u << s.number;
      base = "skv_tex" + std::to_string(s.number);
    } else {
      base = "r" + std::to_string(s.number);
    }
    return base + detail::SwizzleSuffix(s.swizzle);
  }

  bool ResultModifiersAllowed(const Instruction& ins) {
    const Operand& d = ins.destination;
    if (IsArithmetic(ins.opcode)) {
      // The decoded four-bit shift can run from -8 to 7, but only scales from one eighth to eight
      // pass.
      if (d.shift < -kMaxShift || d.shift > kMaxShift)
        return Fail(ins, "result shift " + std::to_string(d.shift) + " is outside _d8 .. _x8");
      return true;
    }
    if (d.shift != 0 || d.saturate) return Fail(ins, "texture instructions take no result modifiers");
    return true;
  }

  // Gives the coordinate itself for texcrd and a lookup for texld. The stage comes from the
  // destination, not from the coordinate: `texld r3, t0` samples stage 3 at t0.
  std::string TextureValue(const Instruction& ins) {
    const Operand& s = ins.sources[0];
    const std::string v = Coordinates(s);
    const bool divide = s.modifier == tk::kModDivideZ || s.modifier == tk::kModDivideW;
    // The divisor is taken after the swizzle, so with _dw a swizzle of xyww still divides by the
    // register's w: x = 1, y = 2, w = 4 gives (0.25, 0.5).
    const std::string d = v + (s.modifier == tk::kModDivideZ ? ".z" : ".w");
    // x' = x / d and y' = y / d; a zero divisor gives x' = y' = 1.0.
    const std::string divided = "(" + d + " == 0.0 ? vec2(1.0) : " + v + ".xy / " + d + ")";
    if (ins.opcode == tk::kTexCoord) return divide ? "vec4(" + divided + ", " + v + ".zw)" : v;
    const uint32_t stage = ins.destination.number;
    samplerMask_ |= 1u << stage;
    std::string coord;
    // A samplerCube lookup takes a vec3 and a 2D one a vec2, so this choice must agree with the
    // sampler type the device declares for the stage, or the GLSL does not compile.
    if (cubeStageMask_ & (1u << stage))
      coord = divide ? "(" + d + " == 0.0 ? vec3(1.0, 1.0, " + v + ".z) : " + v + ".xyz / " + d + ")" : v + ".xyz";
    else
      coord = divide ? divided : v + ".xy";
    return "texture(skv_sampler" + std::to_string(stage) + ", " + coord + ")";
  }

  void Flush() {
    for (const std::string& line : pending_) code_ += "    " + line + "\n";
    pending_.clear();
  }

  // Computes the instruction's value now and queues its masked, shifted, range-held write.
  void Compute(const Instruction& ins, size_t k, const std::string& value) {
    const Operand& d = ins.destination;
    // The program index keeps these names unique, as all of the locals share one function scope.
    const std::string t = "skv_t" + std::to_string(k);
    code_ += "    vec4 " + t + " = " + value + ";\n";
    // MaskSuffix turns an empty mask into a lone dot, which is not valid GLSL, so no write is
    // queued.
    if (!d.mask) return;
    const std::string m = detail::MaskSuffix(d.mask);
    std::string scaled = t + m;
    // A shift of 2 multiplies by 4.0 and one of -1 by 0.5. Scaling happens inside the clamp, so
    // 3.0 with a shift of 2 is stored as 8.0.
    if (d.shift != 0) scaled += " * " + detail::FloatLiteral(std::ldexp(1.0f, d.shift));
    pending_.push_back("r" + std::to_string(d.number) + m + " = clamp(" + scaled +
                       (d.saturate ? ", 0.0, 1.0);" : ", -8.0, 8.0);"));
  }

  bool Translate(const Instruction& ins, size_t k) {
    switch (ins.opcode) {
      case tk::kNop:
      case tk::kDef: return true;
      case detail::kPhaseOpcode:
        // The second phase reads what the first computed; nothing to translate.
        if (++phases_ > 1) return Fail(ins, "a ps.1.4 shader has at most one phase marker");
        return true;
      case tk::kTexKill: {
        const Operand& d = ins.destination;
        std::string reg;
        if (d.type == tk::kTexture && d.number < kTexCoords) {
          inputMask_ |= 1u << d.number;
          reg = "skv_tex" + std::to_string(d.number);
        } else if (d.type == tk::kTemp && d.number < kTemps) {
          reg = "r" + std::to_string(d.number);
        } else {
          return Fail(ins, "texkill tests t0-t5 or r0-r5");
        }
        // Exactly 0.0 does not discard, and w is not tested. The line can go straight into code_
        // because Run has already flushed the earlier writes, so a temporary holds its current
        // value.
        code_ += "    if (any(lessThan(" + reg + ".xyz, vec3(0.0)))) discard;\n";
        return true;
      }
      case tk::kTexDepth:
        if (ins.destination.type != tk::kTemp || ins.destination.number != 5) return Fail(ins, "texdepth works on r5");
        // With r5.x = 0.5 and r5.y = 2.0 the depth is 0.25; a zero divisor gives 1.0, the far end
        // of the range.
        code_ += "    gl_FragDepth = r5.y == 0.0 ? 1.0 : r5.x / r5.y;\n";
        return true;
      default: break;
    }
    if (!TempDestination(ins, IsArithmetic(ins.opcode) ? "arithmetic" : "texld and texcrd") ||
        !ResultModifiersAllowed(ins))
      return false;
    if (ins.opcode == tk::kTex || ins.opcode == tk::kTexCoord) {
      if (ins.coissue) return Fail(ins, "texture instructions cannot be co-issued");
      if (!CoordinateSource(ins, ins.opcode == tk::kTex)) return false;
      Compute(ins, k, TextureValue(ins));
      return true;
    }
    // Arithmetic fills blue and alpha of a bem result with zeros, and this mask keeps them out of
    // the register.
    if (ins.opcode == tk::kBem && ins.destination.mask != 0x3) return Fail(ins, "bem writes .rg");
    for (int i = 0; i < ins.sourceCount; ++i)
      if (!ArithmeticSource(ins, ins.sources[i])) return false;
    Compute(ins, k, Arithmetic(ins));
    return true;
  }

  const uint32_t cubeStageMask_;
  std::string declarations_;
  std::string code_;
  // Writes of the current instruction or pair, held back until both halves have computed.
  std::vector<std::string> pending_;
  std::string error_;
  // Bit N is set once cN has a def. Run completes this before the first Read, so a def placed late
  // in the stream still takes effect.
  uint32_t defined_ = 0;
  uint32_t inputMask_ = 0;
  uint32_t samplerMask_ = 0;
  int phases_ = 0;
};

}  // namespace

// Run is reached only when the whole stream was read, since a refused stream can leave a partial
// program behind. Whichever step fails has put its message in result.error, and the language name
// is added in front.
GlslTranslation TranslatePixelShader(const uint32_t* tokens, size_t tokenCount, uint32_t cubeStageMask) {
  GlslTranslation result;
  std::vector<Instruction> program;
  const detail::StreamLimits limits{"ps.1.4", tk::kPixelVersionBase | 0x0104, kOpcodes};
  PixelTranslator translator(cubeStageMask);
  if (!detail::ReadShaderStream(tokens, tokenCount, limits, program, result.error) || !translator.Run(program, result))
    result.error = "ps.1.4: " + result.error;
  return result;
}

}  // namespace skv::gl
