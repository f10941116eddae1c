/*
 * Keeps textures, render targets and depth surfaces in a fixed array of slots and hands out
 * records that name them by index. A loaded image passes through three steps: Reserve claims a
 * slot, Decode or DecodeAndPack turns the file into pixels or finished levels, and MakeTexture
 * creates the Direct3D texture. A deferred load runs the middle step on a worker and queues its
 * future, while the device, the slots and the queue are used on the calling thread. Targets go
 * through Create and CreateTarget and are rebuilt around a device reset. Init comes first: without
 * a device, loads return index -1.
 */
#include "gfx/texture_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/d3dx/texture_from_image.h"
#include "platform/d3dx8.h"

namespace skv {

TextureTable gTextureTable;

namespace {

// Copies a name into a fixed 128-character field, cutting it to fit.
void CopyName(char (&target)[128], const char* source) {
  // One byte is kept for the terminator, so at most 127 characters are copied. A null source gives
  // an empty string.
  const std::size_t length = source ? std::min(std::strlen(source), sizeof target - 1) : 0;
  if (length) std::memcpy(target, source, length);
  target[length] = '\0';
}

}  // namespace

void TextureTable::Init(IDirect3D8* d3d, IDirect3DDevice8* newDevice, D3DFORMAT display, Reporter newReporter) {
  if (!newDevice) return;
  reporter = std::move(newReporter);
  device = newDevice;
  D3DCAPS8 caps{};
  device->GetDeviceCaps(&caps);
  maxTextureWidth = static_cast<int>(caps.MaxTextureWidth);
  displayFormat = display;

  auto usable = [&](D3DFORMAT candidate) {
    return d3d && SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat, 0, D3DRTYPE_TEXTURE, candidate));
  };
  // R5G6B5 is the choice whenever the first format cannot be confirmed, which includes a null d3d.
  fallbackFormat = usable(D3DFMT_A1R5G5B5) ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
  // The first usable format in this order wins. When there is none, dxtFormat keeps its value,
  // D3DFMT_UNKNOWN at the start, and the loads pass that on.
  for (D3DFORMAT candidate : {D3DFMT_DXT5, D3DFMT_DXT4, D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3}) {
    if (usable(candidate)) {
      dxtFormat = candidate;
      dxtSupported = true;
      break;
    }
  }
}

void TextureTable::WarnNotLoaded(const char* name, HRESULT error) const {
  const std::string text =
      error == D3DERR_OUTOFVIDEOMEMORY
          ? std::string("Not enought video memory to load ") + name + ". There why some objects will be white color."
          : std::string("Texture ") + name + " not loaded. There why some objects will be white color.";
  reporter.Message(text.c_str(), "Warning!", MessageIcon::Warning);
}

TextureRef TextureTable::LoadFromMemory(const void* data, UINT size, const char* name, const char* group, bool reuse) {
  const TextureRef result = Reserve(name, group, reuse);
  // reservedNow_ is true only for a newly claimed slot. Without this test a reused slot would have
  // its texture pointer overwritten, and index -1 would be used on the slot array.
  if (reservedNow_) MakeTexture(result.index, Decode(data, size));
  return result;
}

TextureRef TextureTable::LoadFromMemoryDeferred(const void* data, UINT size, const char* name, const char* group) {
  TextureRef result = Reserve(name, group, true);
  if (!reservedNow_) return result;
  // Make what is decoded already, and keep at most kDeferredInFlight images waiting.
  while (!deferred_.empty() &&
         (deferred_.size() >= kDeferredInFlight ||
          deferred_.front().decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
    FinishOldestDeferred();
  // The job can outlive this call, so it works on a copy of the file. The job and the queue entry
  // share that copy, which lets MakeTexture decode it again later. Null data gives an empty
  // vector.
  auto bytes = std::make_shared<const std::vector<BYTE>>(static_cast<const BYTE*>(data),
                                                         static_cast<const BYTE*>(data) + (data ? size : 0));
  // The device's answer for this image comes first; a header it cannot read leaves the plan empty
  // and the worker only decodes.
  skv::d3dx::ImageInfo header;
  skv::d3dx::TexturePlan plan;
  if (SUCCEEDED(skv::d3dx::ReadImageInfo(bytes->data(), static_cast<UINT>(bytes->size()), &header)) &&
      FAILED(skv::d3dx::PlanTexture(device, header, 0, 0, 0, 0, dxtFormat, D3DPOOL_MANAGED, &plan)))
    plan = {};
  if (!workers_) {
    // Never more threads than images that may wait, nor than the machine runs at once.
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    // A machine that runs 8 threads at once gets 4 workers, and one that runs 2 gets 2.
    // hardware_concurrency may return 0 when it does not know, which the line above turns into 1.
    workers_ = std::make_unique<WorkerPool>(std::min<unsigned>(cores, kDeferredInFlight));
  }
  // The job captures the shared bytes and copies of header and plan, and nothing of the table, so
  // it needs no lock.
  deferred_.push_back(
      {result.index, bytes, workers_->Submit([bytes, header, plan] { return DecodeAndPack(*bytes, header, plan); })});
  return result;
}

void TextureTable::FinishDeferred() {
  while (!deferred_.empty()) FinishOldestDeferred();
  // The queue is empty here, so no result is still awaited. A later deferred load starts new
  // threads.
  workers_.reset();
}

void TextureTable::FinishOldestDeferred() {
  // Taken off the queue before the wait, so the queue never holds an entry whose future has been
  // used up, even if get throws.
  DeferredImage oldest = std::move(deferred_.front());
  deferred_.pop_front();
  DecodedFile file;
  {
    // This scope closes before MakeTexture opens its own, which keeps waiting apart from texture
    // creation.
    PhaseScope phase(reporter, "texture_wait");
    file = oldest.decoded.get();
  }
  MakeTexture(oldest.index, std::move(file), oldest.bytes.get());
}

TextureTable::DecodedFile TextureTable::Decode(const void* data, UINT size) {
  DecodedFile file;
  // Null data or a zero size counts as a failed decode and never reaches the decoder.
  file.result = data && size ? skv::d3dx::DecodeImage(data, size, &file.image) : D3DERR_INVALIDCALL;
  return file;
}

TextureTable::DecodedFile TextureTable::DecodeAndPack(const std::vector<BYTE>& bytes,
                                                      const skv::d3dx::ImageInfo& header,
                                                      const skv::d3dx::TexturePlan& plan) {
  DecodedFile file = Decode(bytes.data(), static_cast<UINT>(bytes.size()));
  const skv::d3dx::DecodedImage& image = file.image;
  // The plan was made from the header alone, so it holds only if the decoded image has the same
  // size and format. Otherwise, or with an empty plan, the plain image goes back and MakeTexture
  // creates the texture from it.
  if (FAILED(file.result) || plan.levels == 0 || image.width != header.width || image.height != header.height ||
      image.format != header.format)
    return file;
  DecodedFile packed;
  packed.result =
      skv::d3dx::PackTextureLevels({image.width, image.height, std::move(file.image.rgba)}, plan, &packed.levels);
  // The pixels were moved into the packer, so after a failure the image has to be decoded from the
  // file again.
  if (FAILED(packed.result)) return Decode(bytes.data(), static_cast<UINT>(bytes.size()));
  packed.packed = true;
  return packed;
}

TextureRef TextureTable::Reserve(const char* name, const char* group, bool reuse) {
  // Cleared first, so that each early return below (no device, a match, a full table) tells the
  // caller there is nothing to make.
  reservedNow_ = false;
  TextureRef result;
  CopyName(result.name, name);
  if (!device) return result;
  if (reuse) {
    // The match is by name and group alone. A slot whose image failed or is still queued is found
    // too, so the same image is not decoded twice.
    const TextureRef found = FindLoaded(name, group);
    if (found.index >= 0) return found;
  }
  if (count >= kCapacity) return result;

  const int index = count++;
  TextureSlot& slot = slots[index];
  slot.texture = nullptr;
  CopyName(slot.name, result.name);
  CopyName(slot.group, group);
  slot.fromMemory = true;
  slot.loaded = false;
  slot.width = 0;
  slot.height = 0;
  slot.kind = 0;
  result.index = index;
  reservedNow_ = true;
  return result;
}

void TextureTable::MakeTexture(int index, DecodedFile file, const std::vector<BYTE>* source) {
  PhaseScope phase(reporter, "textures");
  TextureSlot& slot = slots[index];
  slot.texture = nullptr;
  HRESULT hr = file.result;
  if (SUCCEEDED(hr) && file.packed) {
    // From here hr follows the texture and file.result the decode. When the levels cannot become a
    // texture, file is replaced by a new decode of source or, without a source, by a failed one
    // that skips the retry.
    hr = skv::d3dx::CreateTextureFromLevels(device, file.levels, 0, D3DPOOL_MANAGED, &slot.texture);
    // The reduced-size retry below starts from the image.
    if (FAILED(hr)) file = source ? Decode(source->data(), static_cast<UINT>(source->size())) : DecodedFile{};
  } else if (SUCCEEDED(hr)) {
    hr =
        skv::d3dx::CreateTextureFromImage(device, file.image, 0, 0, 0, 0, dxtFormat, D3DPOOL_MANAGED, 0, &slot.texture);
  }
  if (SUCCEEDED(file.result) && FAILED(hr)) {
    // Too large or an unsupported format: a small 16-bit copy is better than nothing.
    const UINT side = static_cast<UINT>(std::min(256, maxTextureWidth));
    slot.texture = nullptr;
    // Both sides are the smaller of 256 and maxTextureWidth, so a 1024 x 512 image becomes 256 x
    // 256 on a device that allows 2048. The image can be moved because nothing reads it
    // afterwards.
    hr = skv::d3dx::CreateTextureFromImage(device, std::move(file.image), side, side, 0, 0, fallbackFormat,
                                           D3DPOOL_MANAGED, 0, &slot.texture);
  }
  slot.loaded = SUCCEEDED(hr);
  if (!slot.loaded) {
    slot.texture = nullptr;
    WarnNotLoaded(slot.name, hr);
  }
}

TextureRef TextureTable::FindLoaded(const char* name, const char* group) const {
  TextureRef result;
  CopyName(result.name, name);
  if (!device) return result;
  // Stored groups were cut to 127 characters, so the argument is cut the same way; otherwise a
  // longer group would not match its own slot.
  char groupName[128];
  CopyName(groupName, group);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(slots[i].name, result.name) == 0 && std::strcmp(slots[i].group, groupName) == 0) {
      result.index = i;
      break;
    }
  }
  return result;
}

HRESULT TextureTable::CreateInto(TextureSlot& slot, int width, int height) {
  if (slot.kind == kDepthSurface) {
    return device->CreateDepthStencilSurface(static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_D16,
                                             D3DMULTISAMPLE_NONE, &slot.depthSurface);
  }
  return D3DXCreateTexture(device, static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                           displayFormat, D3DPOOL_DEFAULT, &slot.texture);
}

TextureRef TextureTable::Create(int width, int height, int kind, bool reuse) {
  TextureRef result;
  if (!device) return result;

  int index = -1;
  if (reuse) {
    for (int i = 0; i < count; ++i) {
      const TextureSlot& s = slots[i];
      // A depth surface may be larger than asked, so one of 1024 x 1024 serves a request for 800 x
      // 600. A render target must have exactly the requested size.
      const bool match = kind == kDepthSurface ? (s.kind == kDepthSurface && s.width >= width && s.height >= height)
                                               : (s.kind == kind && s.width == width && s.height == height);
      if (!match) continue;
      if (s.loaded) {
        result.index = i;
        return result;
      }
      index = i;  // found but empty: create again into it
      break;
    }
  }
  if (index < 0) {
    if (count >= kCapacity) return result;
    index = count++;
  }

  TextureSlot& slot = slots[index];
  slot.texture = nullptr;
  slot.name[0] = '\0';
  slot.group[0] = '\0';
  // The requested size is kept even if CreateTarget settles for a smaller one, so a restore after
  // a reset asks for the full size again.
  slot.width = width;
  slot.height = height;
  slot.format = displayFormat;
  slot.kind = kind;
  slot.fromMemory = false;

  // The object is made right below, so a later RestoreDeviceTargets must not make another over it.
  slot.awaitingReset = false;
  CreateTarget(slot);
  result.index = index;
  return result;
}

void TextureTable::CreateTarget(TextureSlot& slot) {
  HRESULT hr = CreateInto(slot, slot.width, slot.height);
  if (FAILED(hr)) {
    const int side = std::min(128, maxTextureWidth);
    hr = CreateInto(slot, side, side);
  }
  slot.loaded = SUCCEEDED(hr);
  if (!slot.loaded) {
    slot.texture = nullptr;
    slot.depthSurface = nullptr;
    WarnNotLoaded(slot.name, hr);
  }
}

void TextureTable::ReleaseDeviceTargets() {
  if (!device) return;
  // A bound stage keeps its texture alive inside the device.
  for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
  for (int i = 0; i < count; ++i) {
    TextureSlot& slot = slots[i];
    if (slot.kind == 0 || !slot.loaded) continue;
    if (slot.texture) slot.texture->Release();
    if (slot.depthSurface) slot.depthSurface->Release();
    slot.texture = nullptr;
    slot.depthSurface = nullptr;
    slot.loaded = false;
    // Set only for targets that were live. One that had already failed is not tried again after
    // the reset.
    slot.awaitingReset = true;
  }
}

void TextureTable::RestoreDeviceTargets() {
  if (!device) return;
  for (int i = 0; i < count; ++i) {
    TextureSlot& slot = slots[i];
    if (!slot.awaitingReset) continue;
    // Cleared before the attempt, so a target that fails here stays empty and is not retried by
    // the next restore.
    slot.awaitingReset = false;
    CreateTarget(slot);
  }
}

void TextureTable::SetTexture(DWORD stage, const TextureRef& ref) {
  if (!device) return;
  if (ref.index == -1) {
    if (stage < 8) device->SetTexture(stage, nullptr);
    return;
  }
  if (!ValidSlot(ref.index) || stage >= 8) return;
  device->SetTexture(stage, slots[ref.index].texture);
}

IDirect3DSurface8* TextureTable::GetSurfaceLevel(const TextureRef& ref, UINT level) {
  if (!ValidSlot(ref.index)) return nullptr;
  TextureSlot& slot = slots[ref.index];
  if (slot.kind == kDepthSurface) return slot.depthSurface;
  if (!slot.texture) return nullptr;
  IDirect3DSurface8* surface = nullptr;
  if (FAILED(slot.texture->GetSurfaceLevel(level, &surface))) return nullptr;
  return surface;
}

void TextureTable::ReleaseAll() {
  // Waiting images become textures first, so the loop below releases them as well and none is
  // created after it.
  FinishDeferred();
  for (int i = 0; i < count; ++i) {
    TextureSlot& slot = slots[i];
    // Done before the loaded check, because released targets are exactly the ones not loaded; a
    // later restore then makes nothing.
    slot.awaitingReset = false;
    if (!slot.loaded) continue;
    if (slot.texture) {
      slot.texture->Release();
      slot.texture = nullptr;
      slot.loaded = false;
    } else if (slot.depthSurface) {
      slot.depthSurface->Release();
      slot.depthSurface = nullptr;
      slot.loaded = false;
    }
  }
}

}  // namespace skv
