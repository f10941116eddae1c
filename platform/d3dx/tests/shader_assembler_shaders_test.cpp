// The saver's lighting shaders, assembled and run on one vertex and one pixel: what they compute
// must be the ambient and bump lighting formulas (see resources/shaders/*.vsh, *.psh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/d3dx/shader_assembler.h"
#include "platform/d3dx/shader_assembler_test_machine.h"

namespace {

using skv::d3dx::AssembleShaderText;
using skv::d3dx::testing::PixelMachine;
using skv::d3dx::testing::Vec4;
using skv::d3dx::testing::VertexMachine;

// Runs the shader files on software vertex and pixel machines and compares the result with the
// same lighting worked out in plain C++. A BumpScene feeds both sides: RunBump turns it into
// constants, inputs and a sampler and carries the vertex outputs over to the pixel machine, while
// ExpectedBump computes the colour directly. Both sides share Falloff, Specular and ColorMap, so a
// change to one of those moves the two together. Two of the tests on Overhead scenes therefore
// also pin the falloff to plain numbers. The ambient test sets up its machines by itself.
struct V3 {
  float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector gives zero times infinity, so NaN in every component; light and eye must therefore
// not sit on the vertex.
V3 Normalize(V3 a) { return a * (1 / std::sqrt(Dot(a, a))); }
float Saturate(float f) { return std::clamp(f, 0.0f, 1.0f); }
Vec4 Point(V3 a) { return {a.x, a.y, a.z, 1}; }

// Binary mode hands the text to the assembler byte for byte. EXPECT is used because ASSERT cannot
// return from a function with a result, so after a failure the tokens still go back to the caller.
std::vector<uint32_t> Assemble(const char* name) {
  std::ifstream file(std::string(SKV_SHADER_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto result = AssembleShaderText(text.str());
  EXPECT_TRUE(result.Succeeded()) << name << "\n" << result.errors;
  return result.tokens;
}

// The generated lighting textures, point-sampled with clamped addressing.
float Falloff(float u) {
  int texel = std::clamp(static_cast<int>(std::floor(u * 1024)), 0, 1023);
  float centre = (texel + 0.5f) / 1024;
  // Texel 0 is a special case: the curve would give about 0.99 there, but the value is 0.75. At u
  // = 1 the clamp picks texel 1023, whose centre gives about 1 / 17.99.
  return texel == 0 ? 0.75f : 1 / (17 * centre + 1);
}
float Specular(float u) {
  int texel = std::clamp(static_cast<int>(std::floor(u * 512)), 0, 511);
  // Texels run from exactly 0 to exactly 1, without the half-texel offset of Falloff. The argument
  // is a squared cosine, so the root comes first and the power of 32 applies to the cosine itself;
  // u = 1 gives 0.7.
  float x = texel / 511.0f;
  return std::min(1.0f, 0.7f * std::pow(std::sqrt(x), 32.0f));
}

struct BumpScene {
  V3 position{1, 2, 3}, normal{0, 1, 0}, tangent{1, 0, 0};
  V3 light{3, 5, 4}, eye{-2, 6, 8};
  float range = 10;
  V3 normalMap{0.6f, 0.45f, 0.95f};  // stored, 0..1
  float gloss = 0.7f;
  Vec4 lightColor{1.0f, 0.8f, 0.6f, 0.95f};
  float u = 0.25f, v = 0.75f;

  // Red and green echo the coordinates, so a swapped or altered coordinate shows up in the pixel.
  Vec4 ColorMap(const Vec4& coord) const { return {coord[0], coord[1], 0.4f, 0.9f}; }
};

// Runs Bump3.vsh and Bump3.psh for the scene; returns the pixel.
Vec4 RunBump(const BumpScene& s) {
  VertexMachine vm;
  for (int row = 0; row < 4; ++row)
    vm.constant[16 + row] = {row == 0 ? 1.f : 0, row == 1 ? 1.f : 0, row == 2 ? 1.f : 0, row == 3 ? 1.f : 0};
  vm.constant[32] = Point(s.light);
  // For a range of 10 this is {0.1, 10, 100, 0.01}.
  vm.constant[33] = {1 / s.range, s.range, s.range * s.range, 1 / (s.range * s.range)};
  vm.constant[35] = Point(s.eye);
  vm.input[0] = Point(s.position);
  vm.input[3] = {s.normal.x, s.normal.y, s.normal.z, 1};
  vm.input[5] = {1, 1, 1, 1};
  vm.input[7] = {s.u, s.v, 0, 1};
  vm.input[9] = {s.tangent.x, s.tangent.y, s.tangent.z, 1};
  EXPECT_TRUE(skv::d3dx::testing::RunVertexShader(Assemble("Bump3.vsh"), vm));

  PixelMachine pm;
  // With a single vertex there is nothing to interpolate, so its coordinates go over as they are.
  for (int i = 0; i < 4; ++i) pm.texCoord[i] = vm.texCoord[i];
  pm.constant[0] = s.lightColor;
  pm.sample = [&s](int stage, const Vec4& c) -> Vec4 {
    switch (stage) {
      case 0: return s.ColorMap(c);
      case 1: return {s.normalMap.x, s.normalMap.y, s.normalMap.z, s.gloss};
      case 2:
      case 3: {
        // Acts as a normalising cube map: the unit direction is packed from -1..1 into 0..1, so
        // (0, 0, 5) reads as (0.5, 0.5, 1).
        V3 d = Normalize({c[0], c[1], c[2]});
        return {d.x / 2 + 0.5f, d.y / 2 + 0.5f, d.z / 2 + 0.5f, 1};
      }
      case 4: {
        float f = Falloff(c[0]);
        return {f, f, f, f};
      }
      case 5: {
        float k = Specular(c[0]);
        return {k, k, k, 1};
      }
      default: return {};
    }
  };
  EXPECT_TRUE(skv::d3dx::testing::RunPixelShader(Assemble("Bump3.psh"), pm));
  return pm.temp[0];
}

// The bump lighting formula, computed directly.
Vec4 ExpectedBump(const BumpScene& s) {
  V3 b = Cross(s.tangent, s.normal);
  // The order is b, tangent, normal, so x of the normal map runs along b and y along the tangent.
  auto toTangent = [&](V3 w) { return V3{Dot(b, w), Dot(s.tangent, w), Dot(s.normal, w)}; };
  V3 L = s.light - s.position;
  V3 l = Normalize(toTangent(L));
  V3 v = Normalize(toTangent(s.eye - s.position));
  V3 n = s.normalMap * 2 - V3{1, 1, 1} * 1;
  V3 h = (l + v) * 0.5f;
  float nh = Saturate(Dot(n, h));
  // Neither h nor n need have unit length (the default map decodes to (0.2, -0.1, 0.9)), so
  // dividing by both squared lengths yields the squared cosine without a root. Clamping nh before
  // squaring keeps a negative value from turning into a highlight.
  float cos2 = nh * nh / (Dot(h, h) * Dot(n, n));
  float k = Specular(cos2);
  float nl = Saturate(Dot(n, l));
  // The coordinate is squared distance over squared range: 14 / 100 = 0.14 for the default scene.
  float f = Falloff(Dot(L, L) / (s.range * s.range));
  Vec4 color = s.ColorMap({s.u, s.v, 0, 1});
  Vec4 out;
  for (int c = 0; c < 3; ++c) out[c] = (color[c] * nl * 2 * f + s.gloss * k * f) * s.lightColor[c];
  out[3] = color[3];
  return out;
}

void ExpectNear(const Vec4& got, const Vec4& want) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1e-5f) << "component " << c;
}

TEST(SaverShaders, BumpPassMatchesTheLightingFormula) {
  BumpScene scene;
  ExpectNear(RunBump(scene), ExpectedBump(scene));
  scene.normal = Normalize({0.3f, 0.9f, -0.2f});
  // The cross product is at right angles to the normal but shorter than 1, hence the second
  // Normalize.
  scene.tangent = Normalize(Cross({0, 0, 1}, scene.normal));
  scene.light = {0.5f, 4, 1};
  scene.normalMap = {0.4f, 0.55f, 0.9f};
  ExpectNear(RunBump(scene), ExpectedBump(scene));
}

// Light and eye straight above the surface along its normal, with a flat normal map: n.l = 1 and
// n.h = 1, so the pixel is (colour * 2f + gloss * 0.7 * f) * light colour.
BumpScene Overhead(float distance) {
  BumpScene s;
  s.normalMap = {0.5f, 0.5f, 1.0f};
  s.light = s.position + s.normal * distance;
  s.eye = s.position + s.normal * 5;
  return s;
}

TEST(SaverShaders, AtTheLightTheFalloffIsThreeQuarters) {
  // The falloff coordinate is 0.001 squared over 100, which lands in texel 0; a distance of
  // exactly 0 would leave Normalize without a direction.
  BumpScene s = Overhead(0.001f);
  Vec4 color = s.ColorMap({s.u, s.v, 0, 1});
  Vec4 got = RunBump(s);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], (color[c] * 1.5f + s.gloss * 0.7f * 0.75f) * s.lightColor[c], 1e-5f);
}

TEST(SaverShaders, AtTheLightRangeTheFalloffIsAboutOneEighteenth) {
  BumpScene s = Overhead(10);
  float f = Falloff(1.0f);
  EXPECT_NEAR(f, 1 / 18.0f, 1e-4f);
  Vec4 color = s.ColorMap({s.u, s.v, 0, 1});
  Vec4 got = RunBump(s);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], (color[c] * 2 * f + s.gloss * 0.7f * f) * s.lightColor[c], 1e-5f);
}

TEST(SaverShaders, NoGlossNoSpecular) {
  BumpScene s = Overhead(3);
  s.gloss = 0;
  // The coordinate for distance 3 and range 10 is 9 / 100.
  float f = Falloff(0.09f);
  Vec4 color = s.ColorMap({s.u, s.v, 0, 1});
  Vec4 got = RunBump(s);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], color[c] * 2 * f * s.lightColor[c], 1e-5f);
  EXPECT_NEAR(got[3], color[3], 1e-6f);
}

TEST(SaverShaders, AmbientPassTintsTheColourMap) {
  VertexMachine vm;
  // c16-c19 hold the transpose of a matrix that scales by 2 and moves by (1, 2, 3).
  vm.constant[16] = {2, 0, 0, 1};
  vm.constant[17] = {0, 2, 0, 2};
  vm.constant[18] = {0, 0, 2, 3};
  vm.constant[19] = {0, 0, 0, 1};
  vm.input[0] = {1, 1, 1, 1};
  vm.input[5] = {0.1f, 0.2f, 0.3f, 0.4f};
  vm.input[7] = {0.25f, 0.5f, 0, 1};
  vm.input[8] = {0.75f, 0.125f, 0, 1};
  ASSERT_TRUE(skv::d3dx::testing::RunVertexShader(Assemble("Ambient.vsh"), vm));
  // Each component is the dot product of the input with one constant, so the move sits in w: 1 * 2
  // + 1 = 3, 1 * 2 + 2 = 4, 1 * 2 + 3 = 5.
  ExpectNear(vm.position, {3, 4, 5, 1});
  EXPECT_EQ(vm.texCoord[0][0], 0.25f);
  EXPECT_EQ(vm.texCoord[0][1], 0.5f);
  EXPECT_EQ(vm.texCoord[1][0], 0.75f);
  EXPECT_EQ(vm.texCoord[1][1], 0.125f);
  ExpectNear(vm.color[0], {0.1f, 0.2f, 0.3f, 0.4f});

  PixelMachine pm;
  pm.texCoord[0] = vm.texCoord[0];
  pm.sample = [](int stage, const Vec4& c) -> Vec4 {
    return stage == 0 ? Vec4{c[0], c[1], 0.8f, 0.6f} : Vec4{0.5f, 0.5f, 1, 1};
  };
  ASSERT_TRUE(skv::d3dx::testing::RunPixelShader(Assemble("Ambient.psh"), pm));
  // The colour map texel (0.25, 0.5, 0.8) is scaled per channel by (0.35, 0.35, 0.75) and its
  // alpha passes unchanged. The vertex colour is not handed to the pixel machine, so it has no
  // part in this value.
  ExpectNear(pm.temp[0], {0.25f * 0.35f, 0.5f * 0.35f, 0.8f * 0.75f, 0.6f});
}

}  // namespace
