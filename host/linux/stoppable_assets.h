// The scene's asset source during loading, answering "no such entry" once a stop is requested:
// the scene's set-up then runs to its end quickly (with nothing more to decode) and the program
// shuts down within moments of a signal, even while it is loading.
#pragma once
#include "host/linux/stop_request.h"
#include "model/asset_source.h"

namespace skv {

class StoppableAssets final : public AssetSource {
 public:
  explicit StoppableAssets(AssetSource& inner) : inner_(inner) {}
  bool Extract(const char* entryName, void** block, std::size_t* size) override {
    if (StopRequested()) return false;
    return inner_.Extract(entryName, block, size);
  }

 private:
  AssetSource& inner_;
};

}  // namespace skv
