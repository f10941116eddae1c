// Copies the four shader sources into the main archive's "shaders\" folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/content/core/staging.h"

namespace skv {

namespace {

void Generate(skv::content::Staging& out) {
  for (const char* name : {"Bump3.vsh", "Bump3.psh", "Ambient.vsh", "Ambient.psh"}) {
    std::string path = std::string(SKV_SHADER_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    // Throwing stops the generator at the first source that cannot be opened, rather than staging
    // an incomplete set of shaders.
    if (!in) throw std::runtime_error("missing shader source " + path);
    // Binary mode and stream-buffer iterators copy the source byte for byte, with line ends and
    // whitespace kept.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    out.AddEntry("media", std::string("shaders\\") + name, bytes);
  }
}

}  // namespace

}  // namespace skv

int main(int argc, char** argv) { return skv::content::RunGenerator("shaders", argc, argv, skv::Generate); }
