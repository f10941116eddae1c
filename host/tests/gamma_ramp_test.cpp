#include "host/gamma_ramp.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

TEST(GammaRampTest, RampAtTheDocumentedPoints) {
  struct Case {
    int gamma;
    std::uint16_t first, second, last;
  };
  const Case cases[] = {
      {100, 0, 256, 256 * 255},                            // identity
      {10, 0, 76, 76 * 255},                               // k = 76
      {200, 38325, 38325 + 106, 65355},                    // k = 106, top entry 0xFF4B
      {150, 65355 - 181 * 255, 65355 - 181 * 254, 65355},  // k = int(256 - 75) = 181
      {101, 65355 - 254 * 255, 65355 - 254 * 254, 65355},  // k = int(254.5) = 254
  };
  for (const Case& c : cases) {
    std::uint16_t ramp[kGammaRampSize];
    BuildGammaRamp(c.gamma, ramp);
    EXPECT_EQ(ramp[0], c.first) << c.gamma;
    EXPECT_EQ(ramp[1], c.second) << c.gamma;
    EXPECT_EQ(ramp[255], c.last) << c.gamma;
    for (int i = 1; i < kGammaRampSize; ++i) EXPECT_GE(ramp[i], ramp[i - 1]) << c.gamma << " at " << i;
  }
}

TEST(GammaRampTest, IdentityRampMatchesGammaHundred) {
  std::uint16_t identity[kGammaRampSize], hundred[kGammaRampSize];
  BuildIdentityRamp(identity);
  BuildGammaRamp(100, hundred);
  for (int i = 0; i < kGammaRampSize; ++i) EXPECT_EQ(identity[i], hundred[i]);
}

TEST(GammaRampTest, EveryStoredByteStaysInRange) {
  // The stored gamma is a byte; no value may overflow a 16-bit entry or run backwards.
  for (int g = 0; g <= 255; ++g) {
    std::uint16_t ramp[kGammaRampSize];
    BuildGammaRamp(g, ramp);
    for (int i = 1; i < kGammaRampSize; ++i) ASSERT_GE(ramp[i], ramp[i - 1]) << g;
  }
}

}  // namespace

}  // namespace skv
