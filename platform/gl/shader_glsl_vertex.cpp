// vs.1.1 token streams to `vec4 skv_vertex_shader()`.
//
// Registers become locals (r0-r11, the address register skv_vs_a0, the position skv_vs_pos);
// inputs, constants and the other outputs are the device's names. Each instruction computes its
// whole four-component result first and then writes the masked components, so an instruction may
// read the register it writes.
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

// Register files are checked against these sizes before any name is built from a number. The
// zero-initialised temporaries are emitted from the same count.
constexpr unsigned kTemps = 12;
constexpr unsigned kInputs = 16;
constexpr unsigned kConstants = 96;
constexpr unsigned kColorOutputs = 2;
constexpr unsigned kTexCoordOutputs = 8;

constexpr detail::OpcodeShape kOpcodes[] = {
    {tk::kNop, "nop", false, 0},  {tk::kMov, "mov", true, 1},   {tk::kAdd, "add", true, 2},
    {tk::kSub, "sub", true, 2},   {tk::kMad, "mad", true, 3},   {tk::kMul, "mul", true, 2},
    {tk::kRcp, "rcp", true, 1},   {tk::kRsq, "rsq", true, 1},   {tk::kDp3, "dp3", true, 2},
    {tk::kDp4, "dp4", true, 2},   {tk::kMin, "min", true, 2},   {tk::kMax, "max", true, 2},
    {tk::kSlt, "slt", true, 2},   {tk::kSge, "sge", true, 2},   {tk::kExp, "exp", true, 1},
    {tk::kLog, "log", true, 1},   {tk::kLit, "lit", true, 1},   {tk::kDst, "dst", true, 2},
    {tk::kFrc, "frc", true, 1},   {tk::kM4x4, "m4x4", true, 2}, {tk::kM4x3, "m4x3", true, 2},
    {tk::kM3x4, "m3x4", true, 2}, {tk::kM3x3, "m3x3", true, 2}, {tk::kM3x2, "m3x2", true, 2},
    {tk::kExpp, "expp", true, 1}, {tk::kLogp, "logp", true, 1},
};

// Helper functions, each emitted once when an instruction needs it. The special cases are the
// documented results: rcp and rsq of 1 are exactly 1 and of 0 +infinity, log of 0 is -FLT_MAX,
// the reduced-precision exponent and logarithm drop the low eight mantissa bits.
enum Helper { kRcpHelper, kRsqHelper, kLogHelper, kLitHelper, kExppHelper, kLogpHelper, kRelativeHelper, kHelperCount };

// The entries must stay in the order of Helper, since Run picks them by bit number. As worked
// values, expp of 2.5 gives x = 4 and y = 0.5, and logp of 10 gives x = 3 and y = 1.25, because 10
// is 1.25 * 2^3. In lit, z stays 0 unless both s.x and s.y are positive, so pow is not called with
// a zero or negative base.
constexpr const char* kHelperText[kHelperCount] = {
    "float skv_vs_rcp(float f) {\n"
    "    return f == 1.0 ? 1.0 : f == 0.0 ? uintBitsToFloat(0x7F800000u) : 1.0 / f;\n"
    "}\n",
    "float skv_vs_rsq(float f) {\n"
    "    f = abs(f);\n"
    "    return f == 1.0 ? 1.0 : f == 0.0 ? uintBitsToFloat(0x7F800000u) : inversesqrt(f);\n"
    "}\n",
    "float skv_vs_log(float f) {\n"
    "    f = abs(f);\n"
    "    return f == 0.0 ? uintBitsToFloat(0xFF7FFFFFu) : log2(f);\n"
    "}\n",
    "vec4 skv_vs_lit(vec4 s) {\n"
    "    vec4 d = vec4(1.0, 0.0, 0.0, 1.0);\n"
    "    if (s.x > 0.0) {\n"
    "        d.y = s.x;\n"
    "        if (s.y > 0.0) d.z = pow(s.y, clamp(s.w, -127.9961, 127.9961));\n"
    "    }\n"
    "    return d;\n"
    "}\n",
    "vec4 skv_vs_expp(float w) {\n"
    "    float v = floor(w);\n"
    "    return vec4(exp2(v), w - v, uintBitsToFloat(floatBitsToUint(exp2(w)) & 0xFFFFFF00u), 1.0);\n"
    "}\n",
    "vec4 skv_vs_logp(float w) {\n"
    "    float v = abs(w);\n"
    "    if (v == 0.0) return vec4(uintBitsToFloat(0xFF7FFFFFu), 1.0, uintBitsToFloat(0xFF7FFFFFu), 1.0);\n"
    "    uint bits = floatBitsToUint(v);\n"
    "    return vec4(float(int(bits >> 23u) - 127), uintBitsToFloat((bits & 0x007FFFFFu) | 0x3F800000u),\n"
    "                uintBitsToFloat(floatBitsToUint(log2(v)) & 0xFFFFFF00u), 1.0);\n"
    "}\n",
    // c[a0.x + n]: registers outside c0-c95 read as zero.
    "vec4 skv_vs_const(int i) {\n"
    "    return (i >= 0 && i < 96) ? skv_vc[i] : vec4(0.0);\n"
    "}\n",
};

// Rows of the matrix macros (m4x4 .. m3x2) and whether they take four components.
struct MatrixShape {
  // Number of result components, each the dot product with one consecutive register starting at
  // the second source.
  int rows;
  bool four;
};

// Depends on the five matrix opcodes being consecutive from kM4x4 to kM3x2, as does the table
// lookup in Matrix.
bool IsMatrix(uint32_t opcode) { return opcode >= tk::kM4x4 && opcode <= tk::kM3x2; }

// Call only when IsMatrix holds, because the opcode offset indexes the table unchecked. m3x4, for
// example, has offset 2: four rows of three components.
MatrixShape Matrix(uint32_t opcode) {
  static constexpr MatrixShape kShapes[] = {{4, true}, {3, true}, {4, false}, {3, false}, {2, false}};
  return kShapes[opcode - tk::kM4x4];
}

// Translates one program. Translate validates an instruction and appends its text to code_, while
// Read and Call note the inputs and helpers that text uses. Run assembles the body last, when
// those notes are complete. Nothing resets the members, so each program needs a fresh object.
class VertexTranslator {
 public:
  // Stops at the first refused instruction and then sets only the error, leaving ok false and the
  // body empty.
  bool Run(const std::vector<Instruction>& program, GlslTranslation& result) {
    for (const Instruction& ins : program) {
      if (!Translate(ins)) {
        result.error = error_;
        return false;
      }
    }
    std::string body;
    // Helpers go ahead of the shader function because GLSL requires a function to be declared
    // before it is called.
    for (int h = 0; h < kHelperCount; ++h)
      if (helpers_ & (1u << h)) body += kHelperText[h];
    body += "vec4 skv_vertex_shader() {\n";
    for (unsigned r = 0; r < kTemps; ++r) body += "    vec4 r" + std::to_string(r) + " = vec4(0.0);\n";
    // One scratch vector serves all instructions, since each has finished its write before the
    // next assigns it. The position starts at zero, so components the shader leaves unwritten have
    // a defined value.
    body += "    vec4 skv_vs_pos = vec4(0.0);\n    int skv_vs_a0 = 0;\n    vec4 skv_t;\n";
    body += code_;
    body += "    return skv_vs_pos;\n}\n";
    result.body = std::move(body);
    result.inputMask = inputMask_;
    result.ok = true;
    return true;
  }

 private:
  bool Fail(const Instruction& ins, const std::string& message) {
    error_ = "token " + std::to_string(ins.position) + ": " + message;
    return false;
  }

  // The rows argument is the number of consecutive registers read from this source: the row count
  // for a matrix operand, otherwise 1. Read depends on these limits when it builds names and
  // shifts by the register number.
  bool CheckSource(const Instruction& ins, const Operand& s, unsigned rows) {
    if (s.modifier != tk::kModNone && s.modifier != tk::kModNegate)
      return Fail(ins, "vs.1.1 sources take only negation, not source modifier " + std::to_string(s.modifier));
    if (s.relative && s.type != tk::kConst) return Fail(ins, "only constants are addressed relative to a0");
    unsigned limit = 0;
    const char* name = "";
    switch (s.type) {
      case tk::kTemp:
        limit = kTemps;
        name = "r0-r11";
        break;
      case tk::kInput:
        limit = kInputs;
        name = "v0-v15";
        break;
      case tk::kConst:
        limit = kConstants;
        name = "c0-c95";
        break;
      default: return Fail(ins, "register file " + std::to_string(s.type) + " cannot be read by a vs.1.1 instruction");
    }
    // A matrix must fit completely: m4x4 from c92 reads c92-c95 and passes, while from c93 it
    // would need c96 and is refused. With relative addressing the final index is known only at run
    // time, so just the base number is checked here and skv_vs_const deals with the rest.
    if (s.number >= limit || (!s.relative && s.number + rows > limit))
      return Fail(ins, "source register " + std::to_string(s.number) + (rows > 1 ? " (with the matrix rows)" : "") +
                           " is out of range " + name);
    return true;
  }

  // Write depends on this check: its raster branch treats whatever is neither position nor fog as
  // point size, and its default case assumes a texture coordinate.
  bool CheckDestination(const Instruction& ins) {
    const Operand& d = ins.destination;
    if (d.shift != 0 || d.saturate) return Fail(ins, "vs.1.1 has no result modifiers (_sat, _x2, _d2 ...)");
    bool ok = false;
    switch (d.type) {
      case tk::kTemp: ok = d.number < kTemps; break;
      // Write turns the a0 value into an integer with floor, and mov is the one instruction
      // allowed to go through that path.
      case tk::kAddress: ok = d.number == 0 && ins.opcode == tk::kMov; break;
      case tk::kRasterOut: ok = d.number <= tk::kRasterPointSize; break;
      case tk::kAttributeOut: ok = d.number < kColorOutputs; break;
      case tk::kTexCoordOut: ok = d.number < kTexCoordOutputs; break;
      default: break;
    }
    if (!ok)
      return Fail(ins, "destination register file " + std::to_string(d.type) + " number " + std::to_string(d.number) +
                           " cannot be written" + (d.type == tk::kAddress ? " (a0 is written by mov only)" : ""));
    return true;
  }

  // Builds the expression for one source register and records what it uses. The row offset selects
  // a matrix row, and the operand's swizzle and negation apply to each row alike.
  std::string Read(const Operand& s, unsigned row = 0) {
    const unsigned n = s.number + row;
    std::string base;
    switch (s.type) {
      case tk::kTemp: base = "r" + std::to_string(n); break;
      case tk::kInput:
        base = "skv_v" + std::to_string(n);
        // With a matrix held in inputs each row sets its own bit, so the mask covers every vN the
        // text names.
        inputMask_ |= 1u << n;
        break;
      default:
        if (s.relative) {
          // Only relative reads need the range check at run time; a direct index was checked
          // against c0-c95 during translation and goes straight to the array.
          helpers_ |= 1u << kRelativeHelper;
          base = "skv_vs_const(skv_vs_a0 + " + std::to_string(n) + ")";
        } else {
          base = "skv_vc[" + std::to_string(n) + "]";
        }
    }
    base += detail::SwizzleSuffix(s.swizzle);
    return s.modifier == tk::kModNegate ? "(-" + base + ")" : base;
  }

  // Naming a helper and marking it for output happen together, so a call cannot appear without its
  // definition. kNames must follow the order of Helper.
  std::string Call(Helper h, const std::string& args) {
    static constexpr const char* kNames[kHelperCount] = {"skv_vs_rcp",  "skv_vs_rsq",  "skv_vs_log",  "skv_vs_lit",
                                                         "skv_vs_expp", "skv_vs_logp", "skv_vs_const"};
    helpers_ |= 1u << h;
    return std::string(kNames[h]) + "(" + args + ")";
  }

  // Expands a matrix macro into one dot product per row. The expression is assigned to skv_t as a
  // whole, so the vector or a matrix row may also be the destination: `m4x4 r0, r0, c0` uses the
  // old r0 in all four products.
  std::string MatrixProduct(const Instruction& ins) {
    const MatrixShape m = Matrix(ins.opcode);
    const std::string v = Read(ins.sources[0]);
    std::string e = "vec4(";
    for (int r = 0; r < 4; ++r) {
      if (r < m.rows) {
        const std::string row = Read(ins.sources[1], static_cast<unsigned>(r));
        e += m.four ? "dot(" + v + ", " + row + ")" : "dot((" + v + ").xyz, (" + row + ").xyz)";
      } else {
        // Filler to complete the vec4; Translate removes these components from the write mask, so
        // they reach no register.
        e += "0.0";
      }
      e += r < 3 ? ", " : ")";
    }
    return e;
  }

  // Returns a four-component value for each opcode, so that Write can apply any mask to skv_t.
  // Calling it has side effects, as Read and Call set bits in inputMask_ and helpers_.
  std::string Expression(const Instruction& ins) {
    if (IsMatrix(ins.opcode)) return MatrixProduct(ins);
    std::string s[3];
    for (int i = 0; i < ins.sourceCount; ++i) s[i] = Read(ins.sources[i]);
    // The scalar instructions read the swizzled source's w, the replicated component.
    const std::string w = ins.sourceCount > 0 ? "(" + s[0] + ").w" : "";
    switch (ins.opcode) {
      case tk::kMov: return s[0];
      case tk::kAdd: return s[0] + " + " + s[1];
      case tk::kSub: return s[0] + " - " + s[1];
      case tk::kMad: return s[0] + " * " + s[1] + " + " + s[2];
      case tk::kMul: return s[0] + " * " + s[1];
      case tk::kRcp: return "vec4(" + Call(kRcpHelper, w) + ")";
      case tk::kRsq: return "vec4(" + Call(kRsqHelper, w) + ")";
      case tk::kDp3: return "vec4(dot((" + s[0] + ").xyz, (" + s[1] + ").xyz))";
      case tk::kDp4: return "vec4(dot(" + s[0] + ", " + s[1] + "))";
      case tk::kMin: return "min(" + s[0] + ", " + s[1] + ")";
      case tk::kMax: return "max(" + s[0] + ", " + s[1] + ")";
      // Converting a boolean vector to vec4 gives 1.0 for true and 0.0 for false, the values slt
      // and sge produce. Equal operands give 0.0 here and 1.0 for sge.
      case tk::kSlt: return "vec4(lessThan(" + s[0] + ", " + s[1] + "))";
      case tk::kSge: return "vec4(greaterThanEqual(" + s[0] + ", " + s[1] + "))";
      case tk::kExp: return "vec4(exp2(" + w + "))";
      case tk::kLog: return "vec4(" + Call(kLogHelper, w) + ")";
      case tk::kLit: return Call(kLitHelper, s[0]);
      // With the usual inputs (_, d*d, d*d, _) and (_, 1/d, _, 1/d) this yields (1, d, d*d, 1/d),
      // the terms of distance attenuation.
      case tk::kDst: return "vec4(1.0, (" + s[0] + ").y * (" + s[1] + ").y, (" + s[0] + ").z, (" + s[1] + ").w)";
      case tk::kFrc: return "fract(" + s[0] + ")";
      case tk::kExpp: return Call(kExppHelper, w);
      default: return Call(kLogpHelper, w);  // logp
    }
  }

  // Returns the statement that copies skv_t into the destination, or an empty string when the mask
  // selects nothing the register has.
  std::string Write(const Operand& d, uint32_t mask) {
    const std::string m = detail::MaskSuffix(mask);
    const std::string n = std::to_string(d.number);
    switch (d.type) {
      case tk::kTemp: return "r" + n + m + " = skv_t" + m + ";";
      // int() alone truncates toward zero, turning -1.5 into -1 where floor gives -2. The clamp
      // does not alter any constant read: adding a base below 96 to either limit still lands
      // outside c0-c95 and reads as zero.
      case tk::kAddress:
        // a0.x takes the value rounded toward -infinity, kept inside int's range.
        return (mask & 1) ? "skv_vs_a0 = int(clamp(floor(skv_t.x), -65536.0, 65536.0));" : "";
      case tk::kRasterOut:
        if (d.number == tk::kRasterPosition) return "skv_vs_pos" + m + " = skv_t" + m + ";";
        // Fog and point size are single floats fed from x, so a mask without x writes nothing.
        if (!(mask & 1)) return "";
        return d.number == tk::kRasterFog ? "skv_fog = skv_t.x;" : "skv_point_size_out = skv_t.x;";
      case tk::kAttributeOut: return "skv_color" + n + m + " = skv_t" + m + ";";
      default: return "skv_tex" + n + m + " = skv_t" + m + ";";
    }
  }

  // Runs all checks before any text is built, so an instruction that writes nothing can still be
  // refused.
  bool Translate(const Instruction& ins) {
    if (ins.coissue) return Fail(ins, "vs.1.1 has no co-issue");
    if (ins.opcode == tk::kNop) return true;
    if (!CheckDestination(ins)) return false;
    for (int i = 0; i < ins.sourceCount; ++i) {
      // Only the second operand of a matrix macro spans several registers; the first is a single
      // vector.
      const bool matrix = IsMatrix(ins.opcode) && i == 1;
      if (!CheckSource(ins, ins.sources[i], matrix ? static_cast<unsigned>(Matrix(ins.opcode).rows) : 1)) return false;
    }
    uint32_t mask = ins.destination.mask;
    // A macro with three rows turns the full mask 0xF into 0x7, and m3x2 turns it into 0x3, so
    // components without a row keep their old value.
    if (IsMatrix(ins.opcode)) mask &= (1u << Matrix(ins.opcode).rows) - 1;
    const std::string write = mask ? Write(ins.destination, mask) : "";
    // Leaving before Expression also keeps the sources of a skipped instruction out of inputMask_
    // and its helper out of the body.
    if (write.empty()) return true;  // nothing is written
    code_ += "    skv_t = " + Expression(ins) + ";\n    " + write + "\n";
    return true;
  }

  std::string code_;
  std::string error_;
  // One bit per Helper value, set while the code is built and read by Run when it assembles the
  // body.
  uint32_t helpers_ = 0;
  uint32_t inputMask_ = 0;
};

}  // namespace

// The reader's table holds only vs.1.1 opcodes and Run starts only after a complete read. Both
// failure paths leave their text in result.error, which then gets the language in front.
// samplerMask keeps its default of 0 for vertex shaders.
GlslTranslation TranslateVertexShader(const uint32_t* tokens, size_t tokenCount) {
  GlslTranslation result;
  std::vector<Instruction> program;
  const detail::StreamLimits limits{"vs.1.1", tk::kVertexVersionBase | 0x0101, kOpcodes};
  VertexTranslator translator;
  if (!detail::ReadShaderStream(tokens, tokenCount, limits, program, result.error) || !translator.Run(program, result))
    result.error = "vs.1.1: " + result.error;
  return result;
}

}  // namespace skv::gl
