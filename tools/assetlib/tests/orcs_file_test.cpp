// Orcs.dat as the content tools write it and the saver reads it: the one writer against the one reader.
#include <gtest/gtest.h>

#include "formats/orcs_format.h"
#include "tools/assetlib/asset_writers.h"

namespace skv {

namespace {

TEST(OrcsFile, RoundTripIs15872Bytes) {
  OrcsFileDesc desc;
  desc.kinds[0].weaponBone = 19;
  desc.kinds[6].shieldBone = 9;
  desc.kinds[7].shields[11].offset = {1.5f, -2.0f, 3.25f};
  desc.kinds[3].weapons[13].matrix[5] = 0.5f;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WriteOrcs(desc, bytes));
  ASSERT_EQ(bytes.size(), 15872u);
  EXPECT_EQ(bytes[0], 19);
  EXPECT_EQ(bytes[6 * 1984 + 1068], 9);  // shield bone of kind 6

  OrcsFile back;
  ASSERT_TRUE(ReadOrcsFile(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.kinds[0].weaponBone, 19u);
  EXPECT_EQ(back.kinds[6].shieldBone, 9u);
  EXPECT_EQ(back.kinds[7].shields[11].offset[2], 3.25f);
  EXPECT_EQ(back.kinds[3].weapons[13].matrix[5], 0.5f);
  EXPECT_EQ(back.kinds[3].weapons[13].matrix[0], 1.0f);
  EXPECT_FALSE(ReadOrcsFile(bytes.data(), bytes.size() - 1, back));
}

}  // namespace

}  // namespace skv
