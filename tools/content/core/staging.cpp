/*
 * Writes a generator's files under the content folder and collects one manifest line per archive
 * entry. RunGenerator builds the Staging, lets the body add files and then calls Finish, so a body
 * that throws leaves the previous manifest untouched.
 */
#include "tools/content/core/staging.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/content/core/image.h"

namespace skv::content {

Staging::Staging(std::string contentDir, std::string generator)
    : dir_(std::move(contentDir)), generator_(std::move(generator)) {}

void Staging::AddEntry(const std::string& archive, const std::string& entry, const std::vector<uint8_t>& bytes) {
  // Only the path on disk gets forward slashes; the manifest keeps the entry name as given.
  std::string rel = entry;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  std::string file = dir_ + "/staging/" + archive + "/" + rel;
  WriteFile(file, bytes);
  lines_.push_back(archive + "\t" + entry + "\t" + file);
}

void Staging::AddResource(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  WriteFile(dir_ + "/" + fileName, bytes);
}

void Staging::AddPreview(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  WriteFile(dir_ + "/preview/" + fileName, bytes);
}

void Staging::Finish() {
  // A generator that added no archive entries still writes an empty manifest, and the folder may
  // not exist yet.
  std::filesystem::create_directories(dir_ + "/staging");
  std::string path = dir_ + "/staging/" + generator_ + ".manifest";
  std::ofstream f(path, std::ios::trunc);
  for (const std::string& l : lines_) f << l << '\n';
  if (!f) throw std::runtime_error("cannot write " + path);
}

int RunGenerator(const char* name, int argc, char** argv, void (*body)(Staging&)) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content folder>\n", name);
    return 2;
  }
  try {
    Staging staging(argv[1], name);
    body(staging);
    staging.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  return 0;
}

}  // namespace skv::content
