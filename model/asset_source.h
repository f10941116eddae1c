// Where the scene map finds the models it names: the saver extracts them from its media archive,
// tests and tools from memory or disk.
#pragma once
#include <cstddef>

namespace skv {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // Extracts the entry (for example "Meshes\\Road.EMD") into a new malloc block that the caller
  // releases with free. False when there is no such entry.
  virtual bool Extract(const char* entryName, void** block, std::size_t* size) = 0;
};

}  // namespace skv
