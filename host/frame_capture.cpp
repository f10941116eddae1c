/*
 * Takes a frame from the device to a PNG in one straight run. ReadBackBuffer leaves it as packed
 * RGB bytes, the optional ramp is applied to them in place, the folders are made, and
 * stb_image_write writes the file. A folder that can't be created is not reported by itself; it
 * shows up as a failed write.
 */
#include "host/frame_capture.h"

#include <cstdio>
#include <vector>

#include "host/pixel_convert.h"
#include "platform/win32.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_image_write.h"

namespace skv {

#pragma GCC diagnostic pop

namespace {

#if defined(_WIN32)
constexpr char kPathSeparator[] = "\\";
void MakeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }
#else
constexpr char kPathSeparator[] = "/";
void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }
#endif

// Creates the folder and any missing parents.
void MakeFolders(const std::string& folder) {
  // Each separator ends one parent, and the step at i == size makes the last folder. "C:\a\b"
  // skips "C:" and then makes "C:\a" and "C:\a\b". A folder that already exists only makes its
  // call fail, which is ignored.
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '\\' || folder[i] == '/') {
      const std::string part = folder.substr(0, i);
      if (!part.empty() && part.back() != ':') MakeFolder(part);
    }
  }
}

// Copies the back buffer into a lockable system-memory surface and converts it to RGB.
bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  IDirect3DSurface8* back = nullptr;
  if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
  D3DSURFACE_DESC desc = {};
  back->GetDesc(&desc);
  IDirect3DSurface8* copy = nullptr;
  // The copy takes the back buffer's own format because CopyRects does not convert between
  // formats.
  bool ok = SUCCEEDED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &copy)) &&
            SUCCEEDED(device->CopyRects(back, nullptr, 0, copy, nullptr));
  if (ok) {
    D3DLOCKED_RECT locked = {};
    ok = SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    if (ok) {
      width = static_cast<int>(desc.Width);
      height = static_cast<int>(desc.Height);
      // Three bytes per pixel with no padding between rows; the locked surface's rows are Pitch
      // bytes apart, which can be more than the pixels need.
      rgb.resize(static_cast<std::size_t>(width) * height * 3);
      ok = ConvertToRgb(static_cast<const std::uint8_t*>(locked.pBits), locked.Pitch, width, height, desc.Format,
                        rgb.data());
      copy->UnlockRect();
    }
  }
  if (copy) copy->Release();
  // GetBackBuffer added a reference, so each path after it has to come through here; a back buffer
  // still held would make a later device Reset fail.
  back->Release();
  return ok;
}

}  // namespace

bool CaptureBackBuffer(IDirect3DDevice8* device, const std::string& folder, const char* fileName,
                       const D3DGAMMARAMP* shownThrough) {
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  if (!ReadBackBuffer(device, rgb, width, height)) {
    std::fprintf(stderr, "capture: could not read the back buffer for %s\n", fileName);
    return false;
  }
  if (shownThrough) {
    const WORD* channels[3] = {shownThrough->red, shownThrough->green, shownThrough->blue};
    // i % 3 selects the channel. A ramp entry of 51200 shifted right by 8 gives level 200.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(channels[i % 3][rgb[i]] >> 8);
  }
  MakeFolders(folder);
  const std::string path = folder + kPathSeparator + fileName;
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    std::fprintf(stderr, "capture: could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace skv
