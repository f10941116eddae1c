// A small software rasterizer for the content previews: perspective or orthographic camera,
// depth buffer, perspective-correct textures, back faces culled the way the saver culls them.
// Shading imitates the saver's fixed-function path: colour map times light map times four for
// materials whose second map is a light map, per-pixel DOT3 lighting for normal-mapped
// materials, and a plain directional light otherwise.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/content/core/image.h"
#include "tools/content/core/mesh.h"

namespace skv::content {

struct Camera {
  Vec3 eye{0, 0, -10};
  Vec3 at{0, 0, 0};
  float fovY = 44.0f;  // degrees, perspective only
  bool orthographic = false;
  float orthoHalfHeight = 100;  // world units, orthographic only
  Vec3 up{0, 1, 0};
};

// Texture file name -> picture. Names are compared case-insensitively.
class TextureSet {
 public:
  void Add(const std::string& name, Image image);
  const Image* Find(const std::string& name) const;

 private:
  std::map<std::string, Image> images_;
};

class Renderer {
 public:
  Renderer(int width, int height, const Camera& camera);

  void Clear(Rgba colour);
  // Fills the background from a direction -> colour function (for the sky).
  void ClearWithSky(const std::function<Rgba(Vec3)>& sky);
  // Draws a model with a placement: world = model position * scale, turned by yawDegrees about
  // y, then moved by offset.
  void DrawModel(const Model& model, const TextureSet& textures, Vec3 offset = {}, float yawDegrees = 0,
                 float scale = 1);
  void DrawLine(Vec3 a, Vec3 b, Rgba colour, bool depthTest = true);
  void DrawPoint(Vec3 p, Rgba colour, int radius);

  const Image& Picture() const { return image_; }
  Image& Canvas() { return image_; }
  // Screen position of a world point; false if behind the camera.
  bool Project(Vec3 p, float& sx, float& sy, float& depth) const;

  Vec3 lightDirection{-0.45f, -0.8f, 0.35f};  // towards which the light shines
  float ambient = 0.35f;

 private:
  struct ClipVertex {
    Vec3 view;  // view-space position
    Vec3 world;
    Vec3 normal;
    Vec2 uv0, uv1;
  };
  void DrawTriangle(const ClipVertex* v, const Material& m, const Image* colour, const Image* second,
                    bool secondIsNormalMap);
  Vec3 ToView(Vec3 p) const;

  int width_, height_;
  Camera camera_;
  Vec3 right_, up_, forward_;
  float focal_ = 1;
  Image image_;
  std::vector<float> depth_;
};

}  // namespace skv::content
