// Start-up cost of the scene's textures: every image the content build staged for the media
// archive, decoded and turned into a managed texture with its full mip chain, once kept at 32 bits
// and once compressed to DXT1 as the texture table asks when the adapter samples DXT. Prints the
// total time of each pass.
//   texture_load_bench [staging folder]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx8.h"
#include "platform/native/recording_device.h"

namespace skv {

namespace {

struct Image {
  std::string name;
  std::vector<char> bytes;
};

std::vector<Image> StagedImages(const std::filesystem::path& folder) {
  std::vector<Image> images;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".jpg" && ext != ".tga" && ext != ".bmp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    images.push_back({entry.path().string(), {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  return images;
}

double LoadAll(IDirect3DDevice8* device, const std::vector<Image>& images, D3DFORMAT format, int& failures) {
  const auto start = std::chrono::steady_clock::now();
  for (const Image& image : images) {
    IDirect3DTexture8* texture = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device, image.bytes.data(), static_cast<UINT>(image.bytes.size()), 0, 0, 0, 0, format, D3DPOOL_MANAGED,
        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    if (FAILED(hr)) ++failures;
    if (texture) texture->Release();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int Main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : SKV_STAGED_MEDIA;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "no staged media in %s: build the native preset with content first\n",
                 folder.string().c_str());
    return 1;
  }
  const std::vector<Image> images = StagedImages(folder);
  std::size_t bytes = 0;
  for (const Image& image : images) bytes += image.bytes.size();
  skv::ComPtr<skv::RecordingDevice> device(skv::RecordingDevice::Create());
  std::printf("%zu images, %.1f MB in files\n", images.size(), static_cast<double>(bytes) / 1e6);
  const struct {
    const char* what;
    D3DFORMAT format;
  } passes[] = {{"32-bit", D3DFMT_A8R8G8B8}, {"DXT1", D3DFMT_DXT1}};
  for (const auto& pass : passes) {
    int failures = 0;
    const double ms = LoadAll(device.Get(), images, pass.format, failures);
    std::printf("%-7s %8.1f ms  (%d failed)\n", pass.what, ms, failures);
  }
  return 0;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
