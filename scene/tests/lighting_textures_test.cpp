/*
 * Evaluates generated lighting textures one texel at a time and compares the values with their
 * formulas. Each test passes a texel's coordinates and the size of one texel, the two arguments a
 * D3DX fill function receives, so no device is created here.
 */
#include "scene/lighting_textures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skv {

namespace {

D3DXVECTOR3 Texel(float u) { return D3DXVECTOR3(u, 0.5f, 0.0f); }

TEST(LightingTextures, FalloffStartsDimmedAndEndsNearOneEighteenth) {
  FalloffRamp ramp;
  const D3DXVECTOR3 size(1.0f / 1024.0f, 1.0f, 0.0f);
  const D3DXVECTOR4 first = ramp.Evaluate(Texel(0.5f / 1024.0f), size);
  EXPECT_EQ(first.x, 0.75f);
  EXPECT_EQ(first.w, 0.75f);
  const D3DXVECTOR4 second = ramp.Evaluate(Texel(1.5f / 1024.0f), size);
  EXPECT_NEAR(second.x, 1.0f / (17.0f * 1.5f / 1024.0f + 1.0f), 1e-6f);
  const D3DXVECTOR4 last = ramp.Evaluate(Texel(1023.5f / 1024.0f), size);
  EXPECT_NEAR(last.x, 1.0f / 18.0f, 1e-3f);
  EXPECT_EQ(last.x, last.w);
}

TEST(LightingTextures, SpecularRampIsSeventyPercentOfThe16thPower) {
  SpecularRamp ramp;
  const D3DXVECTOR3 size(1.0f / 512.0f, 1.0f, 0.0f);
  EXPECT_EQ(ramp.Evaluate(Texel(0.5f / 512.0f), size).x, 0.0f);
  EXPECT_NEAR(ramp.Evaluate(Texel(511.5f / 512.0f), size).x, 0.7f, 1e-5f);
  const float u = 256.5f / 512.0f;
  // Stretches the texel centres so that the first gives 0 and the last 1: here u = 256.5/512
  // becomes 256/511, about 0.501.
  const float x = (u - 1.0f / 1024.0f) * 512.0f / 511.0f;
  EXPECT_NEAR(ramp.Evaluate(Texel(u), size).x, 0.7f * std::pow(x, 16.0f), 1e-6f);
}

TEST(LightingTextures, NormalisationCubePacksDirections) {
  NormalisationCubeMap cube;
  const D3DXVECTOR3 size(1.0f / 128.0f, 1.0f / 128.0f, 0.0f);
  D3DXVECTOR4 c = cube.Evaluate(D3DXVECTOR3(2.0f, 0.0f, 0.0f), size);
  EXPECT_FLOAT_EQ(c.x, 1.0f);
  EXPECT_FLOAT_EQ(c.y, 0.5f);
  EXPECT_FLOAT_EQ(c.z, 0.5f);
  EXPECT_EQ(c.w, 1.0f);
  // The length is 5, so the direction is (0, -0.6, 0.8); halved and raised by 0.5, that packs to
  // 0.2 and 0.9.
  c = cube.Evaluate(D3DXVECTOR3(0.0f, -3.0f, 4.0f), size);
  EXPECT_FLOAT_EQ(c.y, 0.5f - 0.3f);
  EXPECT_FLOAT_EQ(c.z, 0.5f + 0.4f);
}

}  // namespace

}  // namespace skv
