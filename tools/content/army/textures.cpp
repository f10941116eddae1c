#include "tools/content/army/textures.h"

#include <cmath>
#include <functional>

#include "tools/content/core/noise.h"
#include "tools/content/core/normal_map.h"

namespace skv::content::army {

namespace {

using PixelFn = std::function<Rgba(float u, float v)>;  // u, v in [0, 1)

Image Paint(int size, const PixelFn& fn) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.At(x, y) = fn((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                        (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
  return img;
}

Rgba Col(Vec3 c) { return {std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f), std::clamp(c.z, 0.0f, 1.0f), 1}; }

// Tiling fractal noise over the unit square.
float Tile(float u, float v, uint32_t seed, int cells, int octaves = 4) {
  return Fbm2(u * static_cast<float>(cells), v * static_cast<float>(cells), seed, octaves, cells);
}

Image Skin(Vec3 tone, uint32_t seed) {
  return Paint(128, [=](float u, float v) {
    float n = Tile(u, v, seed, 6);
    float warts = Worley2(u * 12, v * 12, seed + 7, 12).f1;
    float wrinkle = Ridged2(u * 8, v * 8, seed + 3, 3, 8);
    Vec3 c = tone * (0.85f + 0.22f * n - 0.18f * wrinkle * wrinkle);
    if (warts < 0.18f) c = c * 0.82f;
    return Col(c);
  });
}

Image Iron() {
  return Paint(128, [](float u, float v) {
    float n = Tile(u, v, 41, 5);
    float scratch = Ridged2(u * 16, v * 3, 42, 2, 16);
    float rust = Smooth(0.25f, 0.6f, Tile(u, v, 43, 4, 3));
    Vec3 c = Vec3{0.25f, 0.25f, 0.27f} * (0.8f + 0.3f * n) + Vec3{0.12f, 0.12f, 0.12f} * (scratch * scratch * scratch);
    c = Lerp(c, Vec3{0.36f, 0.2f, 0.1f}, rust * 0.6f);
    return Col(c);
  });
}

Image Leather() {
  return Paint(128, [](float u, float v) {
    float n = Tile(u, v, 51, 8);
    float grain = Worley2(u * 16, v * 16, 52, 16).f1;
    Vec3 c = Vec3{0.36f, 0.24f, 0.15f} * (0.8f + 0.25f * n + 0.15f * grain);
    // Stitched seams.
    float su = std::fmod(u * 4, 1.0f);
    if (su < 0.04f && std::fmod(v * 32, 1.0f) < 0.5f) c = c * 0.55f;
    return Col(c);
  });
}

Image Mail() {
  return Paint(128, [](float u, float v) {
    float x = u * 16, y = v * 24;
    float row = std::floor(y);
    float ox = std::fmod(row, 2.0f) * 0.5f;
    float fx = std::fmod(x + ox, 1.0f) - 0.5f, fy = y - row - 0.5f;
    float r = std::sqrt(fx * fx + fy * fy * 1.2f);
    float ring = 1 - Smooth(0.05f, 0.13f, std::fabs(r - 0.34f));
    float n = Tile(u, v, 61, 4);
    Vec3 c = Vec3{0.12f, 0.12f, 0.13f} + Vec3{0.34f, 0.33f, 0.32f} * ring * (0.8f + 0.3f * n);
    return Col(c);
  });
}

Image Cloth() {
  return Paint(128, [](float u, float v) {
    float weave = 0.5f + 0.5f * std::sin(u * 2 * kPi * 48) * std::sin(v * 2 * kPi * 48);
    float n = Tile(u, v, 71, 5);
    float dirt = Smooth(-0.2f, 0.6f, Tile(u, v, 72, 3));
    Vec3 c = Vec3{0.38f, 0.14f, 0.1f} * (0.75f + 0.2f * n + 0.1f * weave);
    c = Lerp(c, Vec3{0.2f, 0.16f, 0.12f}, dirt * 0.5f);
    return Col(c);
  });
}

Image Wood() {
  return Paint(128, [](float u, float v) {
    float grain = std::sin((v * 18 + 2.5f * Tile(u, v, 81, 3, 3)) * 2 * kPi);
    float plank = std::fmod(u * 4, 1.0f);
    float n = Tile(u, v, 82, 6);
    Vec3 c = Vec3{0.42f, 0.29f, 0.17f} * (0.8f + 0.12f * grain + 0.12f * n);
    if (plank < 0.03f) c = c * 0.45f;
    return Col(c);
  });
}

Image Bone() {
  return Paint(64, [](float u, float v) {
    float n = Tile(u, v, 91, 4);
    float ring = 0.5f + 0.5f * std::sin(v * 2 * kPi * 10 + n * 2);
    return Col(Vec3{0.72f, 0.66f, 0.52f} * (0.8f + 0.12f * ring + 0.1f * n));
  });
}

Image Hide(Vec3 tone, uint32_t seed, float plates) {
  return Paint(128, [=](float u, float v) {
    Cells c = Worley2(u * 8, v * 8, seed, 8);
    float n = Tile(u, v, seed + 1, 6);
    float edge = Smooth(0.0f, 0.12f, c.f2 - c.f1);
    float tint = 0.9f + 0.2f * Hash01(c.id, seed);
    Vec3 col = tone * (0.75f + 0.2f * n) * Lerp(1.0f, tint * (0.6f + 0.4f * edge), plates);
    return Col(col);
  });
}

Image DrumSkin() {
  return Paint(64, [](float u, float v) {
    float n = Tile(u, v, 101, 4);
    return Col(Vec3{0.66f, 0.55f, 0.4f} * (0.85f + 0.15f * n));
  });
}

Image Eyes() {
  return Paint(16, [](float, float) { return Col({1.0f, 0.55f, 0.1f}); });
}

// The banner: a ragged blood-red cloth with an iron-grey eye-and-fang mark, cut out by alpha.
Image Banner() {
  Image img(128, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / 128, v = (static_cast<float>(y) + 0.5f) / 256;
      float n = Fbm2(u * 6, v * 12, 111, 4);
      Vec3 c = Vec3{0.42f, 0.07f, 0.05f} * (0.8f + 0.25f * n);
      // Two black border stripes and the mark.
      if (std::fabs(u - 0.5f) > 0.42f) c = Vec3{0.08f, 0.06f, 0.05f};
      float dx = (u - 0.5f) * 2, dy = (v - 0.36f) * 4;
      float eye = dx * dx + dy * dy * 1.6f;
      if (eye < 0.6f && eye > 0.4f) c = Vec3{0.75f, 0.7f, 0.6f};
      if (dx * dx + dy * dy < 0.05f) c = Vec3{0.9f, 0.5f, 0.1f};
      // Fangs below the eye.
      for (int k = 0; k < 3; ++k) {
        float fx = 0.3f + 0.2f * static_cast<float>(k);
        float top = 0.52f, len = 0.12f;
        if (v > top && v < top + len && std::fabs(u - fx) < 0.045f * (1 - (v - top) / len)) c = Vec3{0.75f, 0.7f, 0.6f};
      }
      // Ragged swallow-tailed bottom and a few holes.
      float tail = 0.82f + 0.1f * std::fabs(u - 0.5f) * 2 + 0.03f * Fbm2(u * 20, 0, 112, 2);
      float alpha = v < tail ? 1.0f : 0.0f;
      if (Worley2(u * 5, v * 10, 113).f1 < 0.07f && v > 0.1f) alpha = 0;
      img.At(x, y) = {c.x, c.y, c.z, alpha};
    }
  return img;
}

// Painted shield faces: a base material and one mark per shield.
Image ShieldFace(int s) {
  const Vec3 bases[4] = {{0.4f, 0.28f, 0.17f}, {0.3f, 0.29f, 0.28f}, {0.38f, 0.3f, 0.22f}, {0.22f, 0.2f, 0.2f}};
  const Vec3 paints[4] = {{0.55f, 0.08f, 0.05f}, {0.75f, 0.7f, 0.6f}, {0.85f, 0.45f, 0.08f}, {0.1f, 0.09f, 0.08f}};
  Vec3 base = bases[s % 4], paint = paints[(s * 3 + 1) % 4];
  if (paint.x == base.x) paint = paints[0];
  return Paint(128, [=](float u, float v) {
    float n = Tile(u, v, 120 + static_cast<uint32_t>(s), 5);
    float plank = std::fmod(u * 5, 1.0f);
    Vec3 c = base * (0.8f + 0.25f * n);
    if (s % 4 != 1 && plank < 0.04f) c = c * 0.6f;  // planks on the wooden ones
    float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
    bool mark = false;
    switch (s) {
      case 0: mark = r > 0.55f && r < 0.75f; break;                                         // ring
      case 1: mark = std::fabs(x) < 0.15f || std::fabs(y) < 0.15f; break;                   // cross
      case 2: mark = std::fmod(a + kPi, kPi / 3) < kPi / 10 && r > 0.25f; break;            // sun rays
      case 3: mark = std::fabs(std::fabs(x) - (y + 1) * 0.4f) < 0.12f; break;               // chevron
      case 4: mark = std::fmod(y + 2, 0.5f) < 0.18f; break;                                 // bands
      case 5: mark = std::fabs(x - 0.25f * std::sin(y * 6)) < 0.12f; break;                 // serpent
      case 6: mark = (r < 0.45f && r > 0.3f) || (std::fabs(y) < 0.08f && r < 0.9f); break;  // eye
      case 7: mark = std::fabs(x + y) < 0.14f || std::fabs(x - y) < 0.14f; break;           // saltire
      case 8:
        for (int k = -1; k <= 1; ++k) mark = mark || std::fabs(x - 0.3f * k - 0.25f * y) < 0.07f;
        break;                                                                                            // claws
      case 9: mark = y < -0.1f && r < 0.6f; break;                                                        // half moon
      case 10: mark = std::fabs(x) + std::fabs(y) < 0.55f && std::fabs(x) + std::fabs(y) > 0.35f; break;  // diamond
      default:
        mark = (std::fabs(x) < 0.5f && std::fabs(y + 0.15f) < 0.3f) || (std::fabs(x) < 0.18f && y > 0);
        break;  // hand
    }
    if (mark) c = Lerp(c, paint * (0.85f + 0.2f * n), 0.85f);
    return Col(c);
  });
}

float GlossOf(const std::string& colourMap) {
  const struct {
    const char* prefix;
    float gloss;
  } table[] = {{"army_iron", 0.6f},  {"army_mail", 0.5f},    {"army_eyes", 0.9f},     {"army_bone", 0.25f},
               {"army_skin", 0.15f}, {"army_shield", 0.15f}, {"army_leather", 0.15f}, {"army_wood", 0.1f},
               {"army_drum", 0.1f},  {"army_cloth", 0.05f},  {"army_banner", 0.05f}};
  for (const auto& row : table)
    if (colourMap.rfind(row.prefix, 0) == 0) return row.gloss;
  return 0.1f;  // hides
}

}  // namespace

Vec3 OrcSkinTone(int kind) {
  const Vec3 tones[8] = {{0.42f, 0.5f, 0.36f},  {0.47f, 0.5f, 0.3f},  {0.43f, 0.36f, 0.28f}, {0.36f, 0.43f, 0.37f},
                         {0.45f, 0.47f, 0.32f}, {0.42f, 0.43f, 0.4f}, {0.4f, 0.34f, 0.28f},  {0.36f, 0.4f, 0.34f}};
  return tones[kind & 7];
}

std::string NormalMapTexture(const std::string& colourMap) {
  return colourMap.substr(0, colourMap.find_last_of('.')) + "_dot3.tga";
}

std::string SkinTexture(int kind) { return "army_skin" + std::to_string(kind) + ".tga"; }
std::string ShieldTexture(int shield) { return "army_shield" + std::to_string(shield) + ".tga"; }

std::vector<ArmyTexture> ArmyTextures() {
  std::vector<ArmyTexture> t;
  for (int k = 0; k < 8; ++k) t.push_back({SkinTexture(k), Skin(OrcSkinTone(k), 10 + static_cast<uint32_t>(k))});
  t.push_back({kIron, Iron()});
  t.push_back({kLeather, Leather()});
  t.push_back({kMail, Mail()});
  t.push_back({kCloth, Cloth()});
  t.push_back({kWood, Wood()});
  t.push_back({kBone, Bone()});
  t.push_back({kTroll, Hide({0.45f, 0.44f, 0.4f}, 130, 0.3f)});
  t.push_back({kBeast, Hide({0.42f, 0.36f, 0.3f}, 140, 0.8f)});
  t.push_back({kDrum, DrumSkin()});
  t.push_back({kEyes, Eyes()});
  t.push_back({kBanner, Banner()});
  for (int s = 0; s < 12; ++s) t.push_back({ShieldTexture(s), ShieldFace(s)});
  // The same colour maps serve both lighting paths; the army's normal maps reach the picture only
  // on the bump path. There a blue-violet ambient pass lights every face a little, and two point
  // lights above the road add the rest, so that faces turned from them (the close-ups beside the
  // road see many) stay darker and bluer than under the fixed-function path's directional light.
  // Colour maps short of blue, normals of length 0.8 (n.l up to 0.8) and alpha 0.8 (the point
  // lights' weight) bring the army's mean brightness on the bump path to within a fifth of the
  // fixed path's in wide shots and close-ups alike; low gloss keeps the point lights' highlights
  // from washing hides and skin out to white, which the fixed path never shows.
  const size_t colourMaps = t.size();
  for (size_t i = 0; i < colourMaps; ++i) {
    Image& picture = t[i].picture;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        Rgba& c = picture.At(x, y);
        c.b *= kArmyBlueShare;
        c.a *= kArmyLightShare;
      }
  }
  // The relief follows each picture's brightness; metal shines, cloth and hide barely do.
  for (size_t i = 0; i < colourMaps; ++i) {
    const ArmyTexture colour = t[i];
    t.push_back({NormalMapTexture(colour.fileName),
                 NormalMap(LuminanceHeight(colour.picture), 4.0f, GlossOf(colour.fileName), kArmyNormalLength)});
  }
  return t;
}

}  // namespace skv::content::army
