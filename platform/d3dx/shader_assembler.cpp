/*
 * Turns shader text into a finished token stream. The text is split into statements, the first
 * statement picks the language, and the rest go to that version's assembler, which appends to the
 * same result and reports into one shared list of errors. The version token must go in before the
 * body, and the end token after it.
 */
#include "platform/d3dx/shader_assembler.h"

#include "platform/d3dx/shader_assembler_parse.h"
#include "platform/d3dx/shader_assembler_tokens.h"
#include "platform/d3dx/shader_assembler_versions.h"

namespace skv::d3dx {

AssembledShader AssembleShaderText(std::string_view source) {
  using namespace detail;
  AssembledShader out;
  Diagnostics diag;
  std::vector<Statement> statements = SplitStatements(source);
  if (statements.empty()) {
    diag.Error(1, "empty shader: expected a version line, vs.1.1 or ps.1.4");
    out.errors = diag.Text();
    return out;
  }
  const Statement& version = statements.front();
  // The version may be written vs.1.1 or vs_1_1.
  std::string word = version.word;
  for (char& c : word)
    if (c == '_') c = '.';
  // Copying from begin() + 1 needs at least one statement, which the empty check above has
  // settled.
  std::vector<Statement> body(statements.begin() + 1, statements.end());
  bool vertex = word == "vs.1.1";
  bool pixel = word == "ps.1.4";
  if (!vertex && !pixel) {
    bool looksLikeVersion = word.starts_with("vs.") || word.starts_with("ps.");
    diag.Error(version.line,
               looksLikeVersion
                   ? "unsupported shader version \"" + version.word + "\": this assembler takes vs.1.1 and ps.1.4"
                   : "expected the version first (vs.1.1 or ps.1.4), found \"" + version.word + "\"");
  } else if (version.coissue || !version.operands.empty()) {
    diag.Error(version.line, "the first line must be the version alone: vs.1.1 or ps.1.4");
  } else if (vertex) {
    out.tokens.push_back(tokens::kVertexVersionBase | 0x0101);
    AssembleVertexShader11(body, diag, out);
  } else {
    out.tokens.push_back(tokens::kPixelVersionBase | 0x0104);
    AssemblePixelShader14(body, diag, out);
  }
  // Statements that did assemble may have left tokens, so they are dropped and a result holds
  // either a stream or errors.
  if (diag.Any()) {
    out.tokens.clear();
    out.constants.clear();
    out.errors = diag.Text();
    return out;
  }
  out.tokens.push_back(tokens::kEnd);
  return out;
}

}  // namespace skv::d3dx
