// A small world for the scene tests: box models for every mesh the scene asks for, a straight
// road and three slow camera flights, a one-placement map and the equipment table, served from
// memory; a texture source that makes real (recording) textures and remembers what was asked.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gfx/vertex_buffer_pool.h"
#include "model/asset_source.h"
#include "platform/native/recording_device.h"
#include "scene/scene.h"
#include "scene/scene_textures.h"

namespace skv {

struct WorldOptions {
  int cameraTracks = 3;         // flights 1..n after the road
  bool emptyTrack = false;      // one more track with two keys (no segment)
  bool hiddenFollower = false;  // a hidden map placement that follows track 1
  bool shaders = false;         // the four shader sources from resources/shaders
  float roadSpeed = 2.0f;
};

// Asset entries by name; names match whatever the separator and case.
class MemoryAssets : public AssetSource {
 public:
  explicit MemoryAssets(const WorldOptions& options = {});
  bool Extract(const char* entryName, void** block, std::size_t* size) override;
  void Put(const std::string& name, std::vector<std::uint8_t> bytes);
  void Remove(const std::string& name);
  std::vector<std::string> requests;

 private:
  std::map<std::string, std::vector<std::uint8_t>> entries_;
};

class RecordingTextures : public SceneTextureSource {
 public:
  explicit RecordingTextures(IDirect3DDevice8* device) : device_(device) {}
  ~RecordingTextures() override;

  TextureRef LoadArchiveTexture(const char* folder, const char* fileName) override;
  void SetTexture(DWORD stage, const TextureRef& ref) override;
  TextureRef CreateRenderTarget(UINT width, UINT height) override;
  TextureRef CreateDepthSurface(UINT width, UINT height) override;
  IDirect3DSurface8* Surface(const TextureRef& ref) override;

  // The device texture behind a slot, or null.
  IDirect3DBaseTexture8* Texture(int index) const;
  IDirect3DSurface8* SurfaceOf(int index) const;  // no reference added

  std::vector<std::string> loaded;  // "folder|file name" of every LoadArchiveTexture

 private:
  TextureRef Add(IDirect3DBaseTexture8* texture, IDirect3DSurface8* surface, const char* name);
  IDirect3DDevice8* device_;
  std::vector<IDirect3DBaseTexture8*> textures_;
  std::vector<IDirect3DSurface8*> surfaces_;
};

std::string NormaliseEntry(const std::string& name);

// Sets the scene up on the recording device as the host does: the pool on the device, the
// scene's device objects restored, then InitScene over these assets, textures and pool.
void SetUpSceneOn(skv::RecordingDevice* device, AssetSource& assets, RecordingTextures& textures,
                  VertexBufferPool& pool, Scene& scene, bool useAdvLight, std::uint32_t seed);

}  // namespace skv
