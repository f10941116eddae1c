// assetdump FILE: prints an asset file's contents; the format follows from the extension
// (.emd, .esa, .emp, .evd, .evs, .dat), case-insensitive. Exit code 0 on success, 1 on a malformed
// file, 2 on usage or read errors.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/logic/file_block.h"
#include "tools/assetdump/dump_formats.h"

namespace skv {

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: assetdump FILE   (EMD, ESA, EMP, EVD, EVS or Orcs.dat)\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string ext;
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos)
    for (char c : path.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  using Dump = bool (*)(const void*, std::size_t, std::FILE*, std::FILE*);
  Dump dump = nullptr;
  if (ext == "emd")
    dump = DumpEmd;
  else if (ext == "esa")
    dump = DumpEsa;
  else if (ext == "emp")
    dump = DumpEmp;
  else if (ext == "evd")
    dump = DumpEvd;
  else if (ext == "evs")
    dump = DumpEvs;
  else if (ext == "dat")
    dump = DumpOrcs;
  if (!dump) {
    std::fprintf(stderr, "assetdump: %s: unknown extension (expected .emd, .esa, .emp, .evd, .evs or .dat)\n",
                 path.c_str());
    return 2;
  }
  void* data = nullptr;
  std::size_t size = 0;
  if (!ReadFileBlock(path.c_str(), &data, &size)) {
    std::fprintf(stderr, "assetdump: %s: cannot read the file\n", path.c_str());
    return 2;
  }
  std::printf("%s (%zu bytes)\n", path.c_str(), size);
  const bool ok = dump(data, size, stdout, stderr);
  std::free(data);
  if (!ok) {
    std::fprintf(stderr, "assetdump: %s: malformed file\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
