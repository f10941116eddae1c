// TextureTable: the one place where the saver's Direct3D textures live. 1000 fixed slots handed out
// in order and never given back; images held in memory become managed textures (compressed to DXT
// when the adapter samples one), render targets and depth surfaces are created on request, and
// textures are bound to stages by slot. A texture that cannot be made leaves its slot empty (so
// geometry using it draws white) and warns the user once.
//
// Ownership: the table owns every texture and surface in its slots and releases them in
// ReleaseAll. Image data passed to LoadFromMemory stays the caller's.
#pragma once
#include <cstddef>
#include <deque>
#include <future>

#include "gfx/texture_ref.h"
#include "gfx/worker_pool.h"
#include "platform/d3d8.h"
#include <memory>
#include <vector>

#include "platform/d3dx/image_decode.h"
#include "platform/d3dx/texture_levels.h"
#include "report/reporter.h"

namespace skv {

struct TextureSlot {
  IDirect3DTexture8* texture = nullptr;
  IDirect3DSurface8* depthSurface = nullptr;
  char name[128] = {};
  char group[128] = {};
  bool loaded = false;
  bool fromMemory = false;
  int width = 0;
  int height = 0;
  int kind = 0;                // 1 render-target texture, 2 depth surface, 0 loaded image
  bool awaitingReset = false;  // a target released for a device reset, made again after it
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

class TextureTable {
 public:
  static constexpr int kCapacity = 1000;
  static constexpr int kRenderTarget = 1;
  static constexpr int kDepthSurface = 2;

  // Stores the device and probes the formats: a 16-bit fallback and the first DXT format the
  // adapter can sample. A null device leaves the table inert. A texture that cannot be loaded is
  // reported as a warning through the reporter.
  void Init(IDirect3D8* d3d, IDirect3DDevice8* device, D3DFORMAT displayFormat, Reporter reporter);

  TextureRef LoadFromMemory(const void* data, UINT size, const char* name, const char* group, bool reuse);
  // LoadFromMemory with reuse, the image decoded, its mip chain built and every level converted
  // (DXT-compressed) on a worker thread while the caller carries on (the bytes are copied): the
  // size and format are fixed from the file's header on this thread first. The slot and its name
  // are there at once, its texture once it has been created and filled on this thread: by
  // FinishDeferred, or by a later deferred load that finds the work done. At most
  // kDeferredInFlight images wait at a time, which bounds the memory they take.
  TextureRef LoadFromMemoryDeferred(const void* data, UINT size, const char* name, const char* group);
  // Makes every waiting texture; the worker threads end with it.
  void FinishDeferred();
  static constexpr std::size_t kDeferredInFlight = 4;
  // The slot an earlier LoadFromMemory made for this name and group (index -1 when there is none),
  // so that callers can skip extracting and decoding an image the table already holds.
  TextureRef FindLoaded(const char* name, const char* group) const;
  TextureRef Create(int width, int height, int kind, bool reuse);

  // Index -1 unbinds the stage; a valid slot binds its texture (null for a failed slot); anything
  // else does nothing.
  void SetTexture(DWORD stage, const TextureRef& ref);
  // A depth slot's surface without a new reference, or the texture's level with one.
  IDirect3DSurface8* GetSurfaceLevel(const TextureRef& ref, UINT level);
  void ReleaseAll();
  // Render targets and depth surfaces live in the default pool, which must be empty before the
  // device can be reset: release them (and unbind every stage) before Reset, and make them again,
  // in the same slots and at the same sizes, after it. Their contents are lost.
  void ReleaseDeviceTargets();
  void RestoreDeviceTargets();

  bool dxtSupported = false;
  D3DFORMAT displayFormat = D3DFMT_UNKNOWN;
  D3DFORMAT dxtFormat = D3DFMT_UNKNOWN;
  D3DFORMAT fallbackFormat = D3DFMT_R5G6B5;
  int maxTextureWidth = 0;
  int count = 0;
  TextureSlot slots[kCapacity];
  Reporter reporter;
  IDirect3DDevice8* device = nullptr;

 private:
  struct DecodedFile {
    HRESULT result = E_FAIL;
    skv::d3dx::DecodedImage image;  // unless packed
    bool packed = false;            // the levels are ready to copy in
    skv::d3dx::PackedLevels levels;
  };
  struct DeferredImage {
    int index;
    std::shared_ptr<const std::vector<BYTE>> bytes;  // the file, kept for the reduced-size retry
    std::future<DecodedFile> decoded;
  };
  static DecodedFile Decode(const void* data, UINT size);
  // Decodes and, when the image is what its header promised, packs the planned levels.
  static DecodedFile DecodeAndPack(const std::vector<BYTE>& bytes, const skv::d3dx::ImageInfo& header,
                                   const skv::d3dx::TexturePlan& plan);
  // A new image slot for the name and group (or, with reuse, the one that has them: then
  // reservedNow_ is false). Index -1 without a device or room.
  TextureRef Reserve(const char* name, const char* group, bool reuse);
  // Makes the slot's texture from the decoded file (decoding `source` again for the reduced-size
  // retry when only packed levels came); warns once when it cannot be made.
  void MakeTexture(int index, DecodedFile file, const std::vector<BYTE>* source = nullptr);
  void FinishOldestDeferred();
  std::deque<DeferredImage> deferred_;
  std::unique_ptr<WorkerPool> workers_;  // from the first deferred load to FinishDeferred
  bool reservedNow_ = false;

  bool ValidSlot(int index) const { return index >= 0 && index < count; }
  HRESULT CreateInto(TextureSlot& slot, int width, int height);
  // Creates a target slot's object at its size, or smaller when that is refused.
  void CreateTarget(TextureSlot& slot);
  void WarnNotLoaded(const char* name, HRESULT error) const;
};

// The program's one texture table.
extern TextureTable gTextureTable;

}  // namespace skv
