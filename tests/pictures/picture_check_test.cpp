/*
 * Checks the box filter and the tolerance decision on flat pictures built in memory, changing
 * single bytes or shifting every channel so that the expected averages and shares can be worked
 * out by hand.
 */
#include "tests/pictures/picture_check.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

Picture Flat(int width, int height, std::uint8_t value) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, value);
  return p;
}

TEST(PictureCheckTest, HalfSizeAveragesEachTwoByTwoBlockAndDropsAnOddEdge) {
  Picture p = Flat(5, 3, 0);
  // The top-left block: 0, 10, 20, 31 in the red channel of its four pixels.
  p.rgb[0] = 0;
  p.rgb[3] = 10;
  // A row of 5 pixels takes 15 bytes, so bytes 15 and 18 are the red of the first two pixels in
  // the second row.
  p.rgb[15] = 20;
  p.rgb[18] = 31;
  const Picture half = HalfSize(p);
  EXPECT_EQ(half.width, 2);
  EXPECT_EQ(half.height, 1);
  EXPECT_EQ(half.rgb.size(), 6u);
  EXPECT_EQ(half.rgb[0], 15);  // (61 + 2) / 4, rounded
  EXPECT_EQ(half.rgb[1], 0);
}

TEST(PictureCheckTest, ToleranceCountsMeanErrorAndFarOffPixels) {
  const PictureTolerance tolerance;  // mean 1.0, far > 48 on at most 0.1 %
  const Picture reference = Flat(200, 200, 100);
  struct Case {
    const char* what;
    int offset;     // added to every channel of every pixel
    int farPixels;  // pixels set far off (200 above the reference)
    bool within;
  };
  // An offset of 1 gives a mean of exactly 1.0, which still passes. A share of 0.001 allows 40 of
  // the 40000 pixels, so 30 pass and 60 fail.
  const Case cases[] = {
      {"identical", 0, 0, true},
      {"small uniform drift", 1, 0, true},
      {"larger uniform drift", 2, 0, false},
      {"a few far-off pixels", 0, 30, true},
      {"a wrong shadow", 0, 60, false},
  };
  for (const Case& c : cases) {
    Picture actual = Flat(200, 200, static_cast<std::uint8_t>(100 + c.offset));
    // Only the red byte changes, from 100 to 255. Sixty such pixels add just 60 * 155 / 120000 =
    // 0.0775 to the mean, so it is the far share that rejects them.
    for (int i = 0; i < c.farPixels; ++i) actual.rgb[static_cast<std::size_t>(3 * i)] = 255;
    const PictureDifference d = ComparePictures(actual, reference, tolerance);
    EXPECT_EQ(WithinTolerance(d, tolerance), c.within) << c.what << ": mean " << d.meanError << " far " << d.farShare;
  }
  const PictureDifference resized = ComparePictures(Flat(200, 199, 100), reference, tolerance);
  EXPECT_FALSE(resized.sameSize);
  EXPECT_FALSE(WithinTolerance(resized, tolerance));
}

}  // namespace

}  // namespace skv
