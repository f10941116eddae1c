// Where generators put what they make. Archive entries go under
// <content>/staging/<archive>/<entry path with / for \>, other resource files straight into
// <content>/, previews into <content>/preview/. Each generator lists its archive entries in
// <content>/staging/<generator>.manifest (one "archive<TAB>entry name<TAB>file" line each); the
// pack step packs exactly the union of the manifests, so a name a generator stops making never
// lingers in an archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skv::content {

class Staging {
 public:
  Staging(std::string contentDir, std::string generator);

  // `entry` uses backslashes, as the saver names it: "Texture\\rock.jpg".
  void AddEntry(const std::string& archive, const std::string& entry, const std::vector<uint8_t>& bytes);
  void AddResource(const std::string& fileName, const std::vector<uint8_t>& bytes);
  void AddPreview(const std::string& fileName, const std::vector<uint8_t>& bytes);
  // Writes the manifest; call once at the end.
  void Finish();

  const std::string& ContentDir() const { return dir_; }

 private:
  std::string dir_, generator_;
  std::vector<std::string> lines_;
};

// Runs `body` and turns an exception into a message and exit code 1 (for generator mains).
int RunGenerator(const char* name, int argc, char** argv, void (*body)(Staging&));

}  // namespace skv::content
