/*
 * Draws models, lines and points into a picture in software. DrawModel places each triangle's
 * corners in world and view space and hands them to DrawTriangle, which culls, clips, projects and
 * shades them; lines and points go through Project. The depth buffer holds view depth along the
 * forward axis, with 1e30 for an empty pixel: triangles test and write it, lines can only test it,
 * and points ignore it. Clear and ClearWithSky reset both picture and depth, so they belong before
 * any drawing.
 */
#include "tools/content/core/raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace skv::content {

namespace {
// The cast is needed because tolower is undefined for negative values, which a plain char can hold
// beyond ASCII.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
// Nearest depth drawn in perspective, in world units; it keeps the divisions by depth away from
// zero.
constexpr float kNear = 1.0f;
}  // namespace

void TextureSet::Add(const std::string& name, Image image) { images_[Lower(name)] = std::move(image); }

// Null for an unknown name. Map nodes do not move, so the pointer survives later additions, but
// adding the same name again replaces the picture behind it.
const Image* TextureSet::Find(const std::string& name) const {
  auto it = images_.find(Lower(name));
  return it == images_.end() ? nullptr : &it->second;
}

Renderer::Renderer(int width, int height, const Camera& camera)
    : width_(width),
      height_(height),
      camera_(camera),
      image_(width, height),
      depth_(static_cast<size_t>(width) * height, 1e30f) {
  // Left-handed basis: the default camera gets forward +z, right +x and up +y. The view direction
  // must not be parallel to camera.up, or the cross product is zero.
  forward_ = Normalize(camera.at - camera.eye);
  right_ = Normalize(Cross(camera.up, forward_));
  up_ = Cross(forward_, right_);
  // Cotangent of half the vertical angle: 44 degrees gives about 2.48, so at depth z the top edge
  // of the view is z / 2.48 above the axis.
  focal_ = 1.0f / std::tan(Radians(camera.fovY) / 2);
}

void Renderer::Clear(Rgba colour) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) image_.At(x, y) = colour;
  std::fill(depth_.begin(), depth_.end(), 1e30f);
}

void Renderer::ClearWithSky(const std::function<Rgba(Vec3)>& sky) {
  float aspect = static_cast<float>(width_) / height_;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // Undoes the perspective mapping of Project at the pixel centre, so the sky lines up with
      // models drawn over it. Rows count downward, hence the reversed sign in sy.
      float sx = (2 * (x + 0.5f) / width_ - 1) * aspect / focal_;
      float sy = (1 - 2 * (y + 0.5f) / height_) / focal_;
      image_.At(x, y) = sky(Normalize(forward_ + right_ * sx + up_ * sy));
    }
  std::fill(depth_.begin(), depth_.end(), 1e30f);
}

Vec3 Renderer::ToView(Vec3 p) const {
  Vec3 d = p - camera_.eye;
  return {Dot(d, right_), Dot(d, up_), Dot(d, forward_)};
}

bool Renderer::Project(Vec3 p, float& sx, float& sy, float& depth) const {
  Vec3 v = ToView(p);
  float aspect = static_cast<float>(width_) / height_;
  if (camera_.orthographic) {
    sx = (v.x / (camera_.orthoHalfHeight * aspect) * 0.5f + 0.5f) * width_;
    sy = (0.5f - v.y / camera_.orthoHalfHeight * 0.5f) * height_;
    depth = v.z;
    return true;
  }
  // The outputs are left untouched here, so callers must check the result before reading them.
  if (v.z < kNear) return false;
  sx = (v.x * focal_ / (v.z * aspect) * 0.5f + 0.5f) * width_;
  sy = (0.5f - v.y * focal_ / v.z * 0.5f) * height_;
  depth = v.z;
  return true;
}

void Renderer::DrawModel(const Model& model, const TextureSet& textures, Vec3 offset, float yawDegrees, float scale) {
  for (const Object& obj : model.objects) {
    for (const FaceGroup& g : obj.groups) {
      // A group whose material index is out of range, such as -1, is drawn with a default
      // Material.
      Material mat;
      if (g.material >= 0 && g.material < static_cast<int>(model.materials.size()))
        mat = model.materials[static_cast<size_t>(g.material)];
      const Image* colour = mat.colourMap.empty() ? nullptr : textures.Find(mat.colourMap);
      const Image* second = mat.secondMap.empty() ? nullptr : textures.Find(mat.secondMap);
      // The file name alone decides the role of the second map: with "dot3" in it, in any case, it
      // is a normal map, otherwise a light map.
      bool normalMap = Lower(mat.secondMap).find("dot3") != std::string::npos;
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        ClipVertex cv[3];
        for (int k = 0; k < 3; ++k) {
          const Vertex& v = obj.vertices[g.indices[i + static_cast<size_t>(k)]];
          cv[k].world = RotateY(v.position * scale, yawDegrees) + offset;
          cv[k].normal = RotateY(v.normal, yawDegrees);
          cv[k].view = ToView(cv[k].world);
          cv[k].uv0 = v.uv0;
          cv[k].uv1 = v.uv1;
        }
        DrawTriangle(cv, mat, colour, second, normalMap);
      }
    }
  }
}

void Renderer::DrawTriangle(const ClipVertex* in, const Material& mat, const Image* colour, const Image* second,
                            bool secondIsNormalMap) {
  // Back faces: the outward normal of (a, b, c) is Cross(b - a, c - a).
  Vec3 geo = Cross(in[1].world - in[0].world, in[2].world - in[0].world);
  // Orthographic view rays are parallel, so one direction serves every face. Edge-on and zero-area
  // triangles give 0 below and are dropped with the back faces.
  Vec3 toEye = camera_.orthographic ? -forward_ : camera_.eye - in[0].world;
  if (Dot(geo, toEye) <= 0) return;

  // Clip against the near plane (perspective only).
  ClipVertex poly[4];
  // Cutting a triangle with one plane leaves at most four corners, which is the size of poly and
  // s.
  int n = 0;
  if (camera_.orthographic) {
    for (int k = 0; k < 3; ++k) poly[n++] = in[k];
  } else {
    for (int k = 0; k < 3; ++k) {
      const ClipVertex& a = in[k];
      const ClipVertex& b = in[(k + 1) % 3];
      bool ain = a.view.z >= kNear, bin = b.view.z >= kNear;
      if (ain) poly[n++] = a;
      if (ain != bin) {
        // The ends lie on different sides, so their depths differ and the divisor is not zero.
        // From depth 0.5 to 2.5, t = 0.5 / 2 = 0.25.
        float t = (kNear - a.view.z) / (b.view.z - a.view.z);
        ClipVertex c;
        c.view = Lerp(a.view, b.view, t);
        c.world = Lerp(a.world, b.world, t);
        c.normal = Lerp(a.normal, b.normal, t);
        c.uv0 = {Lerp(a.uv0.x, b.uv0.x, t), Lerp(a.uv0.y, b.uv0.y, t)};
        c.uv1 = {Lerp(a.uv1.x, b.uv1.x, t), Lerp(a.uv1.y, b.uv1.y, t)};
        poly[n++] = c;
      }
    }
  }
  if (n < 3) return;

  struct Screen {
    float x, y, z, w;  // w = 1 / view depth (perspective correction); 1 for orthographic
  };
  Screen s[4];
  float aspect = static_cast<float>(width_) / height_;
  for (int k = 0; k < n; ++k) {
    const Vec3& v = poly[k].view;
    if (camera_.orthographic) {
      s[k] = {(v.x / (camera_.orthoHalfHeight * aspect) * 0.5f + 0.5f) * width_,
              (0.5f - v.y / camera_.orthoHalfHeight * 0.5f) * height_, v.z, 1};
    } else {
      s[k] = {(v.x * focal_ / (v.z * aspect) * 0.5f + 0.5f) * width_, (0.5f - v.y * focal_ / v.z * 0.5f) * height_, v.z,
              1 / v.z};
    }
  }
  Vec3 light = Normalize(-lightDirection);
  // Fan around corner 0: a clipped quad becomes 0-1-2 and 0-2-3.
  for (int t = 1; t + 1 < n; ++t) {
    const int idx[3] = {0, t, t + 1};
    float minX = width_, maxX = 0, minY = height_, maxY = 0;
    for (int k : idx) {
      minX = std::min(minX, s[k].x);
      maxX = std::max(maxX, s[k].x);
      minY = std::min(minY, s[k].y);
      maxY = std::max(maxY, s[k].y);
    }
    // Clamping to the picture keeps the pixel and depth indices in range for triangles that reach
    // off screen.
    int x0 = std::max(0, static_cast<int>(std::floor(minX))),
        x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY))),
        y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    const Screen &A = s[idx[0]], &B = s[idx[1]], &C = s[idx[2]];
    // Twice the signed area; dividing by it makes the weights positive inside the triangle
    // whichever way it winds on screen.
    float area = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    if (std::fabs(area) < 1e-9f) continue;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float wa = ((B.x - px) * (C.y - py) - (B.y - py) * (C.x - px)) / area;
        float wb = ((C.x - px) * (A.y - py) - (C.y - py) * (A.x - px)) / area;
        float wc = 1 - wa - wb;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        // Values divided by depth are linear on screen, so the screen weights are scaled by 1 /
        // depth and renormalised. Halfway between depths 1 and 3, weights 0.5 and 0.5 become 0.75
        // and 0.25, giving z = 1.5 instead of 2.
        float pa = wa * A.w, pb = wb * B.w, pc = wc * C.w;
        float sum = pa + pb + pc;
        pa /= sum;
        pb /= sum;
        pc /= sum;
        float z = pa * A.z + pb * B.z + pc * C.z;
        float& dz = depth_[static_cast<size_t>(y) * width_ + x];
        if (z >= dz) continue;
        const ClipVertex &va = poly[idx[0]], &vb = poly[idx[1]], &vc = poly[idx[2]];
        float u0 = pa * va.uv0.x + pb * vb.uv0.x + pc * vc.uv0.x;
        float v0 = pa * va.uv0.y + pb * vb.uv0.y + pc * vc.uv0.y;
        float u1 = pa * va.uv1.x + pb * vb.uv1.x + pc * vc.uv1.x;
        float v1 = pa * va.uv1.y + pb * vb.uv1.y + pc * vc.uv1.y;
        Rgba tex = colour ? colour->Sample(u0, v0) : Rgba{mat.diffuse.x, mat.diffuse.y, mat.diffuse.z, 1};
        // Cut-outs: the saver's alpha test drops texels below 50/255.
        if (colour && Lower(mat.colourMap).ends_with(".tga") && tex.a < 50.0f / 255) continue;
        // Stored only after the alpha test, so a cut-out texel does not hide what is drawn behind
        // it later.
        dz = z;
        Vec3 nrm = Normalize(va.normal * pa + vb.normal * pb + vc.normal * pc);
        Vec3 shade;
        if (second && !secondIsNormalMap) {
          Rgba lm = second->Sample(u1, v1);
          // A light map replaces the directional and ambient light; a texel of 0.25 leaves the
          // colour unchanged.
          shade = Vec3{lm.r, lm.g, lm.b} * 4.0f;
        } else {
          if (second && secondIsNormalMap) {
            Rgba nm = second->Sample(u0, v0);
            // Vertices carry no tangents, so the frame is derived from the normal and a fixed
            // vector.
            Vec3 tn = Normalize(Cross({0, 1, 1}, nrm));
            Vec3 bn = Normalize(Cross(tn, nrm));
            // Reverses the packing done by NormalMap: (0.5, 0.5, 1) means an unbent normal.
            // Normalising afterwards discards the stored length.
            Vec3 m{nm.r * 2 - 1, nm.g * 2 - 1, nm.b * 2 - 1};
            nrm = Normalize(bn * m.x + tn * m.y + nrm * m.z);
          }
          float d = std::max(0.0f, Dot(nrm, light));
          // With ambient 0.35, faces turned away get 0.35 and faces square to the light get 1.
          shade = Vec3{1, 1, 1} * (ambient + (1 - ambient) * d);
        }
        image_.At(x, y) = {tex.r * shade.x, tex.g * shade.y, tex.b * shade.z, 1};
      }
    }
  }
}

void Renderer::DrawLine(Vec3 a, Vec3 b, Rgba colour, bool depthTest) {
  float len = Length(b - a);
  // Roughly one sample per two world units, whatever the length on screen: a line of 100 units
  // takes 50 steps.
  int steps = std::max(2, static_cast<int>(len / 2));
  for (int i = 0; i <= steps; ++i) {
    Vec3 p = Lerp(a, b, static_cast<float>(i) / steps);
    float sx, sy, d;
    // Skipping single samples lets a line that passes behind the camera keep its visible part.
    if (!Project(p, sx, sy, d)) continue;
    int x = static_cast<int>(sx), y = static_cast<int>(sy);
    for (int oy = 0; oy < 2; ++oy)
      for (int ox = 0; ox < 2; ++ox) {
        int px = x + ox, py = y + oy;
        if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
        // Two units of slack keep a line lying on a surface from being hidden by it.
        if (depthTest && d > depth_[static_cast<size_t>(py) * width_ + px] + 2) continue;
        image_.Blend(px, py, colour, 1);
      }
  }
}

void Renderer::DrawPoint(Vec3 p, Rgba colour, int radius) {
  float sx, sy, d;
  if (!Project(p, sx, sy, d)) return;
  // A filled disc that shows through surfaces; radius 0 gives a single pixel.
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x)
      if (x * x + y * y <= radius * radius) image_.Blend(static_cast<int>(sx) + x, static_cast<int>(sy) + y, colour, 1);
}

}  // namespace skv::content
