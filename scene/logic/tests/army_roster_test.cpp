/*
 * Checks the roster loader against a synthetic file built in memory. RosterFile zero-fills a
 * buffer of the full size and writes a few marker values per kind at hand-computed offsets, so a
 * reader that mixes up kinds, fits or fields returns the wrong marker. The tests cover a good
 * block, a block one byte short, a missing path, numbers that are not finite and a read from disk.
 */
#include "scene/logic/army_roster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace skv {

namespace {

// Writes the lowest byte first, whatever the byte order of the host.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutFloat(std::vector<std::uint8_t>& out, std::size_t at, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutU32(out, at, bits);
}

// A file whose kind k uses weapon bone 10 + k and shield bone 20 + k, with marker values in the
// first and last fits.
std::vector<std::uint8_t> RosterFile() {
  std::vector<std::uint8_t> file(kOrcsFileBytes, 0);
  for (int k = 0; k < kOrcKindCount; ++k) {
    const std::size_t base = k * kOrcsKindBytes;
    PutU32(file, base, 10 + k);
    PutFloat(file, base + 4, 1.5f + k);                      // weapon 0, matrix[0]
    // A fit takes 76 bytes: 64 of matrix, then 12 of offset. Weapon 13 starts at 4 + 13 * 76 =
    // 992, so its offset z is at 992 + 64 + 8 = 1064, the last float before the shield bone at
    // 1068.
    PutFloat(file, base + 4 + 13 * 76 + 64 + 8, -2.0f - k);  // weapon 13, offset z
    PutU32(file, base + 1068, 20 + k);
    PutFloat(file, base + 1072 + 11 * 76 + 64, 3.25f + k);  // shield 11, offset x
  }
  return file;
}

TEST(ArmyRoster, ReadsTheEightKindBlocks) {
  auto file = RosterFile();
  ArmyRoster roster{};
  ASSERT_TRUE(LoadArmyRoster(roster, nullptr, file.data(), file.size()));
  for (int k = 0; k < kOrcKindCount; ++k) {
    EXPECT_EQ(roster.kinds[k].weaponBone, 10u + k);
    EXPECT_EQ(roster.kinds[k].shieldBone, 20u + k);
    EXPECT_EQ(roster.kinds[k].weapons[0].matrix[0], 1.5f + k);
    EXPECT_EQ(roster.kinds[k].weapons[13].offset[2], -2.0f - k);
    EXPECT_EQ(roster.kinds[k].shields[11].offset[0], 3.25f + k);
  }
}

TEST(ArmyRoster, ShortOrMissingFileLeavesTheTableAlone) {
  auto file = RosterFile();
  ArmyRoster roster{};
  roster.kinds[0].weaponBone = 99;
  EXPECT_FALSE(LoadArmyRoster(roster, nullptr, file.data(), file.size() - 1));
  EXPECT_FALSE(LoadArmyRoster(roster, "no/such/Orcs.dat", nullptr, 0));
  EXPECT_EQ(roster.kinds[0].weaponBone, 99u);
  EXPECT_EQ(roster.kinds[7].shieldBone, 0u);
}

TEST(ArmyRoster, NonFiniteFitLeavesTheTableAlone) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    auto file = RosterFile();
    // The bad number sits in the very last fit, so the 99 in kind 0 survives only if nothing is
    // copied before the whole file has been checked.
    PutFloat(file, 7 * kOrcsKindBytes + 1072 + 11 * 76 + 64, bad);  // last kind, shield 11, offset x
    ArmyRoster roster{};
    roster.kinds[0].weaponBone = 99;
    EXPECT_FALSE(LoadArmyRoster(roster, nullptr, file.data(), file.size())) << bad;
    EXPECT_EQ(roster.kinds[0].weaponBone, 99u);
  }
}

TEST(ArmyRoster, ReadsFromDiskWithoutABlock) {
  auto file = RosterFile();
  const char* path = "army_roster_test_Orcs.dat";
  std::FILE* f = std::fopen(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  ArmyRoster roster{};
  EXPECT_TRUE(LoadArmyRoster(roster, path, nullptr, 0));
  std::remove(path);
  EXPECT_EQ(roster.kinds[3].shieldBone, 23u);
}

}  // namespace

}  // namespace skv
