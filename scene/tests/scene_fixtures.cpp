/*
 * Builds a complete set of scene assets in memory and stands in for the texture loader, so that a
 * scene can run without its real archives. The MemoryAssets constructor describes boxes, tracks, a
 * map and an equipment table, has the asset writers turn them into file bytes and stores those
 * under normalised names, from which Extract serves copies. RecordingTextures creates textures and
 * surfaces on the device and keeps them in two parallel lists addressed by one index. SetUpSceneOn
 * joins both with the pool and starts the scene.
 */
#include "scene/tests/scene_fixtures.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/assetlib/asset_writers.h"

namespace skv {

namespace {

// Makes a box mesh as file bytes. The bits of the corner number choose the minimum or maximum on
// each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101) of the default box is
// thus (1, 0, 2).
std::vector<std::uint8_t> Box(Float3 mn = {-1, 0, -2}, Float3 mx = {1, 12, 2}) {
  EmdFileDesc desc;
  EmdMaterialDesc m;
  m.colourMap = "stone.jpg";
  m.secondMap = "stone_light.jpg";
  desc.materials.push_back(m);
  EmdObjectDesc obj;
  obj.name = "box";
  for (int i = 0; i < 8; ++i) {
    EmdPositionDesc p;
    p.position = {(i & 1) ? mx[0] : mn[0], (i & 2) ? mx[1] : mn[1], (i & 4) ? mx[2] : mn[2]};
    p.normals.push_back(EmdNormalDesc{{0, 1, 0}, {}});
    p.coordSets.push_back({Float2{0.5f, 0.5f}});
    p.coordSets.push_back({Float2{0.5f, 0.5f}});
    obj.positions.push_back(p);
  }
  EmdFaceGroupDesc group;
  group.material = 0;
  // Two triangles a side, in the order z minimum, z maximum, y minimum, y maximum, x minimum, x
  // maximum.
  const Index3 faces[12] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                            {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
  group.coords.resize(2);
  for (const Index3& f : faces) {
    group.positions.push_back(f);
    // Each corner has one normal and one entry in each coordinate set, so index 0 is the only
    // valid choice here and in the two sets below.
    group.normals.push_back({0, 0, 0});
    group.coords[0].push_back({0, 0, 0});
    group.coords[1].push_back({0, 0, 0});
  }
  obj.faceGroups.push_back(group);
  desc.objects.push_back(obj);
  std::vector<std::uint8_t> out;
  WriteEmd(desc, out);
  return out;
}

// A straight track of `segments` segments from a to b (keys evenly spaced), at one speed.
EvdTrackDesc Straight(Float3 a, Float3 b, int segments, float speed) {
  // Neighbouring segments share an end key, so n segments take 3n + 1 keys and only every third
  // key carries the speed. Two segments give 7 keys with the speed on keys 0, 3 and 6. At least
  // one segment is required, since f divides by the key count less one.
  EvdTrackDesc t;
  const int keys = 3 * segments + 1;
  for (int k = 0; k < keys; ++k) {
    const float f = static_cast<float>(k) / static_cast<float>(keys - 1);
    EvdKeyDesc key;
    key.position = {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
    key.speed = k % 3 == 0 ? speed : 0.0f;
    t.keys.push_back(key);
  }
  return t;
}

// A file that cannot be opened gives an empty vector, not an error. Binary mode keeps the bytes
// free of newline translation.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Gives the one spelling used as the map key: "Texture/Fire_Tex/f01.jpg" becomes
// "texture\fire_tex\f01.jpg". The cast to unsigned char is needed because tolower is undefined for
// negative values other than EOF.
std::string NormaliseEntry(const std::string& name) {
  std::string n;
  for (char c : name) n += c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

MemoryAssets::MemoryAssets(const WorldOptions& o) {
  const char* meshes[] = {"fire",        "Orc_flag",        "siedge_tower",     "cave_troll", "zver",
                          "wagon",       "ballist",         "orc_drums",        "Wheel",      "Gates_left",
                          "Gates_right", "Gates_left_Bump", "Gates_right_Bump", "Road"};
  // Gates_left and Gates_right get a plain box here that is replaced further down, since a later
  // Put under the same name wins. Their Bump twins keep the plain box.
  for (const char* m : meshes) Put(std::string("Meshes/") + m + ".EMD", Box());
  for (int i = 0; i < 8; ++i) Put("Meshes/Orc_" + std::to_string(i) + ".EMD", Box());
  for (int i = 0; i < 12; ++i) Put("Meshes/Shield_" + std::to_string(i) + ".EMD", Box());
  for (int i = 0; i < 14; ++i) Put("Meshes/Weapon_" + std::to_string(i) + ".EMD", Box());
  // A gate leaf 33.7 wide, so the swing turns it about its outer edge.
  Put("Meshes/Gates_left.EMD", Box({-5, 0, -33.7f}, {5, 296.8f, 33.7f}));
  Put("Meshes/Gates_right.EMD", Box({-5, 0, -33.7f}, {5, 296.8f, 33.7f}));

  // RecordingTextures creates its textures without reading any asset bytes, so one small block can
  // serve as every image.
  const std::vector<std::uint8_t> image = {0xFF, 0xD8, 0xFF, 0xD9};
  for (int i = 1; i <= 32; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Texture/Fire_Tex/f%02d.jpg", i);
    Put(name, image);
  }
  for (const char* t : {"particle.JPG", "dam_dn.jpg", "dam_up.jpg", "dam_bk.jpg", "dam_lf.jpg", "dam_rt.jpg",
                        "dam_ft.jpg", "stone.jpg", "stone_light.jpg"})
    Put(std::string("Texture/") + t, image);

  EvdFileDesc tracks;
  // Track 0 is the road, in two segments that meet halfway at x = 20. Its height of 34 is what the
  // army test expects of a marching troop.
  tracks.tracks.push_back(Straight({-530, 34, -153.5f}, {570, 34, -153.5f}, 2, o.roadSpeed));
  for (int t = 1; t <= o.cameraTracks; ++t)
    tracks.tracks.push_back(Straight({200.0f, 150.0f + 10.0f * t, 100}, {-200, 120, -300}, 1, 0.5f));
  // A segment needs four keys, so two keys make a track with none. It is added last to leave the
  // other track numbers unchanged; after the default three flights it is track 4.
  if (o.emptyTrack) {
    EvdTrackDesc empty;
    empty.keys.resize(2);
    tracks.tracks.push_back(empty);
  }
  std::vector<std::uint8_t> bytes;
  WriteEvd(tracks, bytes);
  // Put takes its bytes by value, so the vector is copied and can be passed to the next writer.
  Put("Data/Cam_Tracks.evd", bytes);

  EmpFileDesc map;
  map.meshes.push_back(EmpMeshDesc{"Road.EMD", "none"});
  EmpPlacementDesc road;
  road.position = {-195, 30, -153.5f};
  road.height = 8.0f;
  map.placements.push_back(road);
  if (o.hiddenFollower) {
    EmpPlacementDesc follower;
    follower.height = 20.0f;
    // Track 1 is the first camera flight, so this option needs cameraTracks to be at least 1.
    follower.track = 1;
    follower.hidden = 1;
    map.placements.push_back(follower);
  }
  WriteEmp(map, bytes);
  Put("Data/Map.emp", bytes);

  OrcsFileDesc orcs;
  for (auto& kind : orcs.kinds) {
    kind.weaponBone = 19;
    kind.shieldBone = 15;
  }
  WriteOrcs(orcs, bytes);
  Put("Data/Orcs.dat", bytes);

  // Without this option the four names are absent and Extract fails for them, which is how a test
  // gets a scene whose shaders are missing.
  if (o.shaders) {
    for (const char* s : {"Bump3.vsh", "Bump3.psh", "Ambient.vsh", "Ambient.psh"})
      Put(std::string("shaders\\") + s, ReadAll(std::string(SKV_SHADER_DIR) + "/" + s));
  }
}

// Adds an entry or replaces the one whose name differs only in case or separator.
void MemoryAssets::Put(const std::string& name, std::vector<std::uint8_t> bytes) {
  entries_[NormaliseEntry(name)] = std::move(bytes);
}

void MemoryAssets::Remove(const std::string& name) { entries_.erase(NormaliseEntry(name)); }

// Records the name as it was asked for, even on a miss, and hands out a malloc copy that the
// caller must free. A miss leaves both outputs untouched. An empty entry still succeeds, with size
// 0 and a one-byte allocation.
bool MemoryAssets::Extract(const char* entryName, void** block, std::size_t* size) {
  requests.push_back(entryName);
  auto it = entries_.find(NormaliseEntry(entryName));
  if (it == entries_.end()) return false;
  *size = it->second.size();
  *block = std::malloc(it->second.empty() ? 1 : it->second.size());
  if (!it->second.empty()) std::memcpy(*block, it->second.data(), it->second.size());
  return true;
}

// Drops the one reference held for each filled slot. A render target fills both lists, because its
// level 0 surface was fetched with a reference of its own.
RecordingTextures::~RecordingTextures() {
  for (IDirect3DBaseTexture8* t : textures_)
    if (t != nullptr) t->Release();
  for (IDirect3DSurface8* s : surfaces_)
    if (s != nullptr) s->Release();
}

// Takes over the caller's references. Both lists grow together, with null where a slot has no
// texture or no surface, so one index is right for either.
TextureRef RecordingTextures::Add(IDirect3DBaseTexture8* texture, IDirect3DSurface8* surface, const char* name) {
  TextureRef ref;
  std::strncpy(ref.name, name, sizeof ref.name - 1);
  ref.index = static_cast<int>(textures_.size());
  textures_.push_back(texture);
  surfaces_.push_back(surface);
  return ref;
}

// If creation fails, the slot is still added with a null texture and the returned index is not
// negative.
TextureRef RecordingTextures::LoadArchiveTexture(const char* folder, const char* fileName) {
  loaded.push_back(std::string(folder) + "|" + fileName);
  IDirect3DTexture8* t = nullptr;
  device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
  return Add(t, nullptr, fileName);
}

TextureRef RecordingTextures::CreateRenderTarget(UINT width, UINT height) {
  IDirect3DTexture8* t = nullptr;
  device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t);
  IDirect3DSurface8* level0 = nullptr;
  if (t != nullptr) t->GetSurfaceLevel(0, &level0);
  return Add(t, level0, "render target");
}

TextureRef RecordingTextures::CreateDepthSurface(UINT width, UINT height) {
  IDirect3DSurface8* s = nullptr;
  device_->CreateDepthStencilSurface(width, height, D3DFMT_D16, D3DMULTISAMPLE_NONE, &s);
  return Add(nullptr, s, "depth");
}

// The reference added here belongs to the caller, who must release it; SurfaceOf gives the same
// pointer without one.
IDirect3DSurface8* RecordingTextures::Surface(const TextureRef& ref) {
  IDirect3DSurface8* s = SurfaceOf(ref.index);
  if (s != nullptr) s->AddRef();
  return s;
}

IDirect3DBaseTexture8* RecordingTextures::Texture(int index) const {
  return index >= 0 && index < static_cast<int>(textures_.size()) ? textures_[index] : nullptr;
}

IDirect3DSurface8* RecordingTextures::SurfaceOf(int index) const {
  return index >= 0 && index < static_cast<int>(surfaces_.size()) ? surfaces_[index] : nullptr;
}

// An index outside the list, such as -1, looks up as null and so unbinds the stage.
void RecordingTextures::SetTexture(DWORD stage, const TextureRef& ref) {
  device_->SetTexture(stage, Texture(ref.index));
}

// The lighting flag is set before either scene call, and the pool is initialised before the scene
// receives it. The services hold plain pointers, so the caller keeps ownership and must keep the
// assets, textures and pool alive while the scene uses them.
void SetUpSceneOn(skv::RecordingDevice* device, AssetSource& assets, RecordingTextures& textures,
                  VertexBufferPool& pool, Scene& scene, bool useAdvLight, std::uint32_t seed) {
  pool.Init(device, nullptr);
  scene.useAdvLight = useAdvLight;
  scene.RestoreDeviceObjects(device);
  SceneServices services;
  services.assets = &assets;
  services.textures = &textures;
  services.pool = &pool;
  scene.InitScene(device, services, seed);
}

}  // namespace skv
