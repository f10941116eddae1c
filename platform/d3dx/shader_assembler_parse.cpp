/*
 * Turns raw shader text into structured statements and operands, and spells registers back out for
 * messages. SplitStatements comes first: it lowers the case and strips white space, and the
 * operand parsers depend on that, since they compare with lower-case names and have no case for
 * spaces. ParseSource and ParseDestination both read the register through ParseRegister and then
 * handle what follows it, while ParseDefine builds on ParseDestination and ParseFloat. The parsers
 * keep no state and know no line numbers; a caller passes a failure on to Diagnostics.
 */
#include "platform/d3dx/shader_assembler_parse.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace skv::d3dx::detail {
namespace {

// '\r' is here so that files with CRLF line ends parse; '\n' is not, because SplitStatements has
// already cut the text at it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, and a plain char above 0x7F may be
  // negative, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Joins what the spaces kept apart: "r0 . x" becomes "r0.x", and operands with a forgotten comma,
// "r0 r1", become "r0r1", which the operand parsers reject.
std::string WithoutSpaces(std::string_view s) {
  std::string out;
  for (char c : s)
    if (!IsSpace(c)) out.push_back(c);
  return out;
}

// Reads decimal digits at `pos`; false when there are none or the value is absurdly large.
bool ReadNumber(std::string_view s, size_t& pos, unsigned& value) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    // Six digits at most, so value stays below 1000000 and cannot overflow. On a seventh digit pos
    // is left inside the number.
    if (pos - start >= 6) return false;
    value = value * 10 + static_cast<unsigned>(s[pos] - '0');
    ++pos;
  }
  return pos > start;
}

int ComponentOf(char c) {
  switch (c) {
    case 'x':
    case 'r': return 0;
    case 'y':
    case 'g': return 1;
    case 'z':
    case 'b': return 2;
    case 'w':
    case 'a': return 3;
    default: return -1;
  }
}

// "c[...]" contents: "a0.x+N", "N+a0.x", "a0.x" or "N".
bool ParseConstIndex(std::string_view inside, Register& reg, std::string& error) {
  // An index without a0.x gives the same Register as the plain spelling, so c[5] and c5 compare
  // equal.
  reg.file = RegisterFile::Const;
  reg.index = 0;
  reg.relative = false;
  bool haveNumber = false;
  size_t pos = 0;
  while (pos < inside.size()) {
    if (inside.substr(pos, 4) == "a0.x") {
      // Each term may appear once. "a0.x+2" sets relative, steps over '+', reads 2 and returns at
      // the end of the text; "2+3", "a0.x+" and empty brackets end at the error below.
      if (reg.relative) break;
      reg.relative = true;
      pos += 4;
    } else if (IsDigit(inside[pos])) {
      if (haveNumber || !ReadNumber(inside, pos, reg.index)) break;
      haveNumber = true;
    } else {
      break;
    }
    if (pos == inside.size()) return haveNumber || reg.relative;
    if (inside[pos] != '+') break;
    ++pos;
    if (pos == inside.size()) break;
  }
  error = "bad constant index \"c[" + std::string(inside) + "]\": expected c[n], c[a0.x] or c[a0.x + n]";
  return false;
}

// Register name at the start of `s` (lower case, no spaces); `pos` ends after it.
bool ParseRegister(std::string_view s, size_t& pos, Register& reg, std::string& error) {
  pos = 0;
  if (s.substr(0, 2) == "c[") {
    size_t close = s.find(']');
    if (close == std::string_view::npos) {
      error = "missing ']' in \"" + std::string(s) + "\"";
      return false;
    }
    if (!ParseConstIndex(s.substr(2, close - 2), reg, error)) return false;
    pos = close + 1;
    return true;
  }
  size_t letters = 0;
  while (letters < s.size() && IsLetter(s[letters])) ++letters;
  std::string_view prefix = s.substr(0, letters);
  pos = letters;
  unsigned number = 0;
  // For "r0.xyz" the prefix is "r", the number 0, and pos stops at the '.', leaving the mask or
  // swizzle to the caller. A failed read is no error yet, since names such as oPos have no number.
  bool hasNumber = ReadNumber(s, pos, number);
  struct Name {
    std::string_view prefix;
    RegisterFile file;
    bool numbered;
  };
  static constexpr Name kNames[] = {
      {"r", RegisterFile::Temp, true},         {"v", RegisterFile::Input, true},
      {"c", RegisterFile::Const, true},        {"t", RegisterFile::Texture, true},
      {"a", RegisterFile::Address, true},      {"od", RegisterFile::ColorOut, true},
      {"ot", RegisterFile::TexCoordOut, true}, {"opos", RegisterFile::Position, false},
      {"ofog", RegisterFile::Fog, false},      {"opts", RegisterFile::PointSize, false},
  };
  for (const Name& name : kNames) {
    // Both directions matter: "r" without a number and "oPos1" with one are turned away.
    if (name.prefix != prefix || name.numbered != hasNumber) continue;
    reg.file = name.file;
    reg.index = number;
    reg.relative = false;
    return true;
  }
  size_t end = 0;
  while (end < s.size() && s[end] != '.' && s[end] != '_') ++end;
  error = "unknown register \"" + std::string(s.substr(0, end)) + "\"";
  return false;
}

}  // namespace

void Diagnostics::Error(int line, std::string_view message) {
  // The fixed prefix keeps text_ non-empty after even an empty message, which is what Any() tests.
  text_ += "line ";
  text_ += std::to_string(line);
  text_ += ": ";
  text_ += message;
  text_ += '\n';
}

std::vector<Statement> SplitStatements(std::string_view source) {
  std::vector<Statement> statements;
  int line = 0;
  size_t start = 0;
  // The <= lets the last line through when it has no newline: there end becomes source.size() and
  // start goes one past it, which ends the loop.
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    ++line;
    start = end + 1;

    // npos is the largest size_t, so min gives the earlier marker, or npos when the line has
    // neither.
    size_t comment = std::min(text.find(';'), text.find("//"));
    if (comment != std::string_view::npos) text = text.substr(0, comment);
    text = Trim(text);
    if (text.empty()) continue;

    Statement st;
    st.line = line;
    if (text.front() == '+') {
      st.coissue = true;
      text = Trim(text.substr(1));
    }
    size_t wordEnd = 0;
    while (wordEnd < text.size() && !IsSpace(text[wordEnd])) ++wordEnd;
    st.word = Lower(text.substr(0, wordEnd));
    std::string_view rest = Trim(text.substr(wordEnd));
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      // Empty operands are kept, so "r0,,r1" yields three and the count or operand check can
      // report it.
      st.operands.push_back(Lower(WithoutSpaces(rest.substr(0, comma))));
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
      if (Trim(rest).empty()) st.operands.emplace_back();  // trailing comma: empty operand
    }
    statements.push_back(std::move(st));
  }
  return statements;
}

uint32_t SourceOperand::SwizzleBits() const {
  // Two bits per channel, the first lowest: the default x, y, z, w gives 0 + 4 + 32 + 192 = 0xE4,
  // and .w gives 0xFF.
  return components[0] | (components[1] << 2) | (components[2] << 4) | (components[3] << 6);
}

bool SourceOperand::IsReplicate() const {
  return components[0] == components[1] && components[1] == components[2] && components[2] == components[3];
}

bool ParseSource(std::string_view text, SourceOperand& out, std::string& error) {
  out = SourceOperand{};
  std::string_view s = text;
  if (s.empty()) {
    error = "missing source operand";
    return false;
  }
  // The '-' is taken off before "1-" is looked for, so "-1-r0" sets both flags; ruling on such
  // combinations is left to the shader version.
  if (s.front() == '-') {
    out.negate = true;
    s.remove_prefix(1);
  }
  if (s.substr(0, 2) == "1-") {
    out.complement = true;
    s.remove_prefix(2);
  }
  size_t pos = 0;
  if (!ParseRegister(s, pos, out.reg, error)) return false;
  // A suffix and a swizzle may come in either order, each at most once: "t0_dw.xyw" and
  // "t0.xyw_dw" give the same result.
  while (pos < s.size()) {
    char lead = s[pos++];
    size_t start = pos;
    if (lead == '_') {
      while (pos < s.size() && (IsLetter(s[pos]) || IsDigit(s[pos]))) ++pos;
      std::string_view name = s.substr(start, pos - start);
      SourceSuffix suffix = SourceSuffix::None;
      if (name == "bias")
        suffix = SourceSuffix::Bias;
      else if (name == "bx2")
        suffix = SourceSuffix::Bx2;
      else if (name == "x2")
        suffix = SourceSuffix::X2;
      else if (name == "dz" || name == "db")
        suffix = SourceSuffix::DivideZ;
      else if (name == "dw" || name == "da")
        suffix = SourceSuffix::DivideW;
      if (suffix == SourceSuffix::None) {
        error = "unknown source modifier \"_" + std::string(name) + "\"";
        return false;
      }
      if (out.suffix != SourceSuffix::None) {
        error = "only one source modifier may follow a register";
        return false;
      }
      out.suffix = suffix;
    } else if (lead == '.') {
      while (pos < s.size() && IsLetter(s[pos])) ++pos;
      std::string_view letters = s.substr(start, pos - start);
      if (out.hasSwizzle || letters.empty() || letters.size() > 4) {
        error = "bad swizzle \"." + std::string(letters) + "\"";
        return false;
      }
      for (size_t i = 0; i < letters.size(); ++i) {
        int c = ComponentOf(letters[i]);
        if (c < 0) {
          error = "bad swizzle \"." + std::string(letters) + "\"";
          return false;
        }
        out.components[i] = static_cast<uint32_t>(c);
      }
      // Repeats the last letter: ".xy" becomes x, y, y, y and ".a" becomes w in all four.
      for (size_t i = letters.size(); i < 4; ++i) out.components[i] = out.components[letters.size() - 1];
      out.hasSwizzle = true;
      out.swizzleLength = static_cast<unsigned>(letters.size());
      out.swizzleText = std::string(letters);
    } else {
      error = "unexpected \"" + std::string(s.substr(start - 1)) + "\" after register";
      return false;
    }
  }
  return true;
}

bool ParseDestination(std::string_view text, DestOperand& out, std::string& error) {
  out = DestOperand{};
  if (text.empty()) {
    error = "missing destination operand";
    return false;
  }
  if (text.front() == '-' || text.substr(0, 2) == "1-") {
    error = "a destination register takes no source modifier";
    return false;
  }
  size_t pos = 0;
  if (!ParseRegister(text, pos, out.reg, error)) return false;
  if (pos == text.size()) return true;
  if (text[pos] != '.') {
    error = "a destination register takes only a write mask, not \"" + std::string(text.substr(pos)) + "\"";
    return false;
  }
  std::string_view letters = text.substr(pos + 1);
  uint32_t mask = 0;
  int last = -1;
  for (char c : letters) {
    int comp = ComponentOf(c);
    // Starting from last = -1, each letter must name a later component: "xz" gives 1 + 4 = 5,
    // while "zx" and "xx" fail.
    if (comp <= last) {  // also rejects unknown letters (-1)
      error = "bad write mask \"." + std::string(letters) + "\": use components in x, y, z, w order";
      return false;
    }
    mask |= 1u << comp;
    last = comp;
  }
  if (mask == 0) {
    error = "empty write mask";
    return false;
  }
  out.hasMask = true;
  out.mask = mask;
  return true;
}

bool ParseFloat(std::string_view text, float& out) {
  std::string s(text);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (!s.empty() && s.back() == 'f') s.pop_back();
  // Checks the first character because strtof would also skip leading white space and take words
  // such as "nan".
  if (s.empty() || !(IsDigit(s.front()) || s.front() == '-' || s.front() == '.')) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  // errno catches values out of range, such as 1e99, and the end test catches leftovers, as in
  // "1.5x".
  return errno == 0 && end == s.c_str() + s.size();
}

bool ParseDefine(const Statement& st, unsigned constRegisters, unsigned& reg, uint32_t (&values)[4],
                 std::string& error) {
  // In these returns the assignment binds tighter than the comma, so error is set and false is
  // what comes back.
  if (st.operands.size() != 5) return error = "def takes a constant register and four values", false;
  const std::string range = "c0-c" + std::to_string(constRegisters - 1);
  DestOperand dst;
  if (!ParseDestination(st.operands[0], dst, error)) return false;
  if (dst.reg.file != RegisterFile::Const || dst.reg.relative)
    return error = "def defines a constant register (" + range + "), not " + RegisterName(dst.reg), false;
  if (dst.reg.index >= constRegisters) return error = RegisterName(dst.reg) + " is out of range " + range, false;
  if (dst.hasMask) return error = "def takes no write mask", false;
  for (int i = 0; i < 4; ++i) {
    float f = 0;
    if (!ParseFloat(st.operands[1 + i], f))
      return error = "def value \"" + st.operands[1 + i] + "\" is not a number", false;
    // The values are handed on as raw IEEE bits: 1.0 is stored as 0x3F800000. values may be partly
    // filled when a later number fails, but reg is set only on success.
    std::memcpy(&values[i], &f, sizeof f);
  }
  reg = dst.reg.index;
  return true;
}

bool ParseInstructionName(std::string_view word, InstructionName& out, std::string& error) {
  out = InstructionName{};
  size_t underscore = word.find('_');
  out.opcode = std::string(word.substr(0, underscore));
  static constexpr struct {
    std::string_view name;
    int shift;
  } kShifts[] = {{"x2", 1}, {"x4", 2}, {"x8", 3}, {"d2", -1}, {"d4", -2}, {"d8", -3}};
  while (underscore != std::string_view::npos) {
    size_t next = word.find('_', underscore + 1);
    // In "add_x2_sat" the underscores are at 3 and 6, so the first modifier is substr(4, 2) =
    // "x2"; for the last one npos as the count takes the rest.
    std::string_view mod = word.substr(underscore + 1, next == std::string_view::npos ? next : next - underscore - 1);
    underscore = next;
    out.hasModifiers = true;
    bool ok = false;
    if (mod == "sat") {
      ok = !out.saturate;
      out.saturate = true;
    }
    for (const auto& s : kShifts) {
      if (mod != s.name) continue;
      // No entry has shift 0, so 0 means no shift seen yet and "_x2_d2" fails on the second.
      ok = out.shift == 0;
      out.shift = s.shift;
    }
    if (!ok) {
      error = "bad instruction modifier \"_" + std::string(mod) + "\" on \"" + std::string(word) +
              "\": one of _x2 _x4 _x8 _d2 _d4 _d8, and _sat, each at most once";
      return false;
    }
  }
  return true;
}

std::string RegisterName(const Register& reg) {
  std::string n = std::to_string(reg.index);
  switch (reg.file) {
    case RegisterFile::Temp: return "r" + n;
    case RegisterFile::Input: return "v" + n;
    case RegisterFile::Const:
      if (!reg.relative) return "c" + n;
      return reg.index == 0 ? "c[a0.x]" : "c[a0.x + " + n + "]";
    case RegisterFile::Address: return "a" + n;
    case RegisterFile::Texture: return "t" + n;
    case RegisterFile::Position: return "oPos";
    case RegisterFile::Fog: return "oFog";
    case RegisterFile::PointSize: return "oPts";
    case RegisterFile::ColorOut: return "oD" + n;
    case RegisterFile::TexCoordOut: return "oT" + n;
  }
  return "?";
}

}  // namespace skv::d3dx::detail
