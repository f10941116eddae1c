/*
 * Draws still pictures of the world, each at twice the asked size and then shrunk, which smooths
 * the edges. RenderView turns a preset's angles into a point to look at and leaves the drawing to
 * RenderLookAt. That and MapFromAbove draw meshes and gates first, then lay their overlays on top,
 * using textures the caller has gathered with MakeTextureSet.
 */
#include "tools/content/world/scene_view.h"

#include <cmath>

#include "tools/content/world/layout.h"
#include "tools/content/world/sky.h"

namespace skv::content::world {

const ViewPreset kCameraPresets[5] = {
    {{84.6f, 155.7f, -11.7f}, 202, 2}, {{172, 505, 67}, 200, -20},   {{180, 254, 273}, 221, -1},
    {{357.6f, 119, -126}, 183, 13.9f}, {{342, 770, -490}, 150, -40},
};

TextureSet MakeTextureSet(const WorldContent& world) {
  TextureSet set;
  for (const NamedImage& t : world.textures) set.Add(t.fileName, t.picture);
  return set;
}

Image RenderView(const WorldContent& world, const TextureSet& textures, const ViewPreset& view, int width, int height) {
  // The angles give a direction of length 1: yaw 0 looks along +x, yaw 90 along +z, and a positive
  // pitch looks up.
  float cy = std::cos(Radians(view.yaw)), sy = std::sin(Radians(view.yaw));
  float cp = std::cos(Radians(view.pitch)), sp = std::sin(Radians(view.pitch));
  return RenderLookAt(world, textures, view.eye, view.eye + Vec3{cp * cy, sp, cp * sy}, width, height);
}

Image RenderLookAt(const WorldContent& world, const TextureSet& textures, Vec3 eye, Vec3 at, int width, int height) {
  const int ss = 2;
  Camera cam;
  cam.eye = eye;
  cam.at = at;
  cam.fovY = 44;
  Renderer r(width * ss, height * ss, cam);
  r.ClearWithSky(SkyColour);
  for (size_t i = 0; i < world.placements.size(); ++i) {
    // Only kind 0 is drawn, its mesh number indexing mapMeshes; no position is applied, because
    // the meshes are built in world coordinates.
    if (world.placements[i].kind != 0) continue;
    r.DrawModel(world.mapMeshes[static_cast<size_t>(world.placements[i].mesh)], textures);
  }
  for (size_t i = 0; i < 2 && i < world.gates.size(); ++i) r.DrawModel(world.gates[i], textures);
  // Fires: glowing blobs where the fire planes stand.
  for (Vec3 f : {kFireLeft, kFireRight}) {
    float sx, syy, d;
    if (!r.Project(f, sx, syy, d)) continue;
    int rad = static_cast<int>(30.0f * height * ss / d);
    for (int y = -rad; y <= rad; ++y)
      for (int x = -rad; x <= rad; ++x) {
        // A distant fire can have rad 0; the max then keeps its single pixel from dividing zero by
        // zero.
        float q = std::sqrt(static_cast<float>(x * x + y * y)) / std::max(1, rad);
        if (q < 1)
          r.Canvas().Blend(static_cast<int>(sx) + x, static_cast<int>(syy) + y, {1, 0.7f, 0.3f, 1}, (1 - q) * 0.8f);
      }
  }
  return r.Picture().Resized(width, height);
}

Image MapFromAbove(const WorldContent& world, const TextureSet& textures, const std::vector<Track>& tracks, int size) {
  Camera cam;
  cam.orthographic = true;
  cam.eye = {-100, 3000, -160};
  cam.at = {-100, 0, -160};
  cam.up = {0, 0, 1};
  cam.orthoHalfHeight = 1400;
  const int ss = 2;
  Renderer r(size * ss, size * ss, cam);
  r.Clear({0.05f, 0.04f, 0.04f, 1});
  for (const Placement& p : world.placements)
    if (p.kind == 0) r.DrawModel(world.mapMeshes[static_cast<size_t>(p.mesh)], textures);
  for (size_t i = 0; i < 2 && i < world.gates.size(); ++i) r.DrawModel(world.gates[i], textures);
  for (size_t t = 0; t < tracks.size(); ++t) {
    const Track& tr = tracks[t];
    float hue = static_cast<float>(t) / tracks.size();
    // Three cosines about a third of a turn apart: track 1 of 4 has hue 0.25 and becomes roughly
    // (0.5, 0.94, 0.06).
    Rgba c = t == 0 ? Rgba{1, 1, 0.2f, 1}
                    : Rgba{0.5f + 0.5f * std::cos(6.283f * hue), 0.5f + 0.5f * std::cos(6.283f * (hue - 0.33f)),
                           0.5f + 0.5f * std::cos(6.283f * (hue - 0.67f)), 1};
    // Each segment needs three keys beyond the first: 4 keys give 1 segment, 7 give 2, and 6 still
    // give 1.
    int segments = static_cast<int>((tr.keys.size() - 1) / 3);
    for (int s = 0; s < segments; ++s) {
      Vec3 prev = TrackPoint(tr, s, 0);
      for (int i = 1; i <= 40; ++i) {
        Vec3 p = TrackPoint(tr, s, i / 40.0f);
        Vec3 a = prev, b = p;
        // Without perspective, height does not shift a point seen from straight above, so the
        // track can be flattened to one level.
        a.y = b.y = 2000;
        r.DrawLine(a, b, c, false);
        prev = p;
      }
    }
    for (const TrackKey& k : tr.keys)
      if (k.hasTarget) r.DrawPoint({k.target.x, 2000, k.target.z}, c, 3 * ss);
  }
  for (const ViewPreset& v : kCameraPresets) r.DrawPoint({v.eye.x, 2000, v.eye.z}, {1, 1, 1, 1}, 5 * ss);
  Image out = r.Picture().Resized(size, size);
  return out;
}

}  // namespace skv::content::world
