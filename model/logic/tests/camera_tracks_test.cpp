/*
 * Tests how CameraTrackSet loads EVD camera tracks: the layout of the fields, the segment count
 * and lengths worked out from the keys, and the files it must refuse. Most tests describe tracks
 * with StraightTrack, turn them into bytes with EvdBytes and pass them to Load, which checks the
 * result code. Raw builds bytes by hand for the size limits. The refusal tests also check that a
 * failed load leaves the set unchanged.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "model/logic/camera_tracks.h"
#include "model/logic/tests/model_fixtures.h"

namespace skv {

namespace {

// Keys 3s .. 3s+3 evenly spaced on the x axis, `length` per segment.
EvdTrackDesc StraightTrack(int segments, float length, float speed = 1.0f) {
  EvdTrackDesc track;
  for (int k = 0; k <= 3 * segments; ++k) {
    EvdKeyDesc key;
    key.position = {length * static_cast<float>(k) / 3.0f, 10.0f, 0.0f};
    // Only keys on a segment end (0, 3, 6 and so on) carry a speed; the two between them shape the
    // curve.
    key.speed = (k % 3 == 0) ? speed : 0.0f;
    track.keys.push_back(key);
  }
  return track;
}

std::unique_ptr<CameraTrackSet> Load(const std::vector<std::uint8_t>& bytes, HRESULT expect = S_OK) {
  auto set = std::make_unique<CameraTrackSet>();
  // Returns the set even after an expected failure, so the caller can check what it holds.
  EXPECT_EQ(set->LoadTracks(nullptr, bytes.data(), bytes.size()), expect);
  return set;
}

TEST(CameraTracks, RoundTripKeepsKeysFlagsAndTargets) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(2, 300.0f));
  // Differs from the first track in length, speed and flags, so mixing up the two would show.
  desc.tracks.push_back(StraightTrack(1, 50.0f, 2.5f));
  desc.tracks[1].flagB = 1;
  desc.tracks[1].keys[3].hasTarget = 1;
  desc.tracks[1].keys[3].target = {1, 2, 3};
  desc.tracks[1].keys[0].pause = 4.0f;
  auto set = Load(EvdBytes(desc));
  EXPECT_EQ(set->trackCount, 2);
  EXPECT_EQ(set->currentTrack, 0);
  EXPECT_EQ(set->tracks[0].keyCount, 7);
  EXPECT_EQ(set->tracks[0].segmentCount, 2);
  EXPECT_FALSE(set->tracks[0].flagB);
  EXPECT_TRUE(set->tracks[1].flagB);
  EXPECT_FALSE(set->tracks[1].flagA);
  EXPECT_TRUE(set->tracks[1].keys[3].hasTarget);
  EXPECT_EQ(set->tracks[1].keys[3].target.z, 3.0f);
  EXPECT_EQ(set->tracks[1].keys[0].speed, 2.5f);
  EXPECT_EQ(set->tracks[1].keys[0].pause, 4.0f);
}

TEST(CameraTracks, KeyCountUsesTheLowTwoBytes) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(2, 30.0f));
  // Fills the upper half of the four-byte field. Read as a whole it would be 0x7A4E0007 instead of
  // 7. The field starts at byte 4, behind the track count.
  desc.tracks[0].keyCountHighBits = 0x7A4E;  // the field reads 07 00 4E 7A
  const std::vector<std::uint8_t> bytes = EvdBytes(desc);
  EXPECT_EQ(bytes[4], 0x07);
  EXPECT_EQ(bytes[6], 0x4E);
  EXPECT_EQ(bytes[7], 0x7A);
  auto set = Load(bytes);
  EXPECT_EQ(set->tracks[0].keyCount, 7);
  EXPECT_EQ(set->tracks[0].segmentCount, 2);
}

TEST(CameraTracks, HasTargetByteTwoMeansNoTarget) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(1, 30.0f, 1.75f));
  // A reader that took any nonzero byte as a target would swallow 12 bytes too many and put the
  // speed and later keys out of step. The check on key 3 below covers the later keys.
  desc.tracks[0].keys[0].hasTarget = 2;  // no look-at point follows; the speed comes next
  desc.tracks[0].flagA = 2;              // flags, too, are set only by exactly 1
  auto set = Load(EvdBytes(desc));
  EXPECT_FALSE(set->tracks[0].keys[0].hasTarget);
  EXPECT_EQ(set->tracks[0].keys[0].speed, 1.75f);
  EXPECT_FALSE(set->tracks[0].flagA);
  EXPECT_EQ(set->tracks[0].keys[3].position.x, 30.0f);
}

struct SegmentCase {
  int keys;
  int segments;
};

class CameraTrackSegments : public ::testing::TestWithParam<SegmentCase> {};

// Whole segments only: 5 keys give (5 - 1) / 3 = 1, with one key left over. No keys at all must
// give 0.
TEST_P(CameraTrackSegments, CountIsKeysMinusOneOverThree) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(4, 30.0f));
  // Four segments make 13 keys, the largest case, so this only ever cuts the list.
  desc.tracks[0].keys.resize(static_cast<std::size_t>(GetParam().keys));
  auto set = Load(EvdBytes(desc));
  EXPECT_EQ(set->tracks[0].segmentCount, GetParam().segments);
  EXPECT_EQ(set->HasSegments(0), GetParam().segments > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTrackSegments,
                         ::testing::Values(SegmentCase{0, 0}, SegmentCase{1, 0}, SegmentCase{2, 0}, SegmentCase{4, 1},
                                           SegmentCase{5, 1}, SegmentCase{7, 2}, SegmentCase{13, 4}));

TEST(CameraTracks, StraightSegmentMeasuresItsLength) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(1, 300.0f));
  auto set = Load(EvdBytes(desc));
  EXPECT_NEAR(set->tracks[0].segmentLength[0], 300.0f, 1e-2);
}

TEST(CameraTracks, CoincidentPointsHaveLengthZero) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(1, 0.0f));
  desc.tracks.push_back(StraightTrack(1, 0.0f));
  // Moves just the first track to the origin; the second stays at y = 10.
  for (EvdKeyDesc& k : desc.tracks[0].keys) k.position = {0, 0, 0};
  auto set = Load(EvdBytes(desc));
  EXPECT_EQ(set->tracks[0].segmentLength[0], 0.0f);
  // Away from the origin the curve formula's rounding leaves a trace of length.
  EXPECT_NEAR(set->tracks[1].segmentLength[0], 0.0f, 1e-3);
}

TEST(CameraTracks, CurvedSegmentIsLongerThanItsChord) {
  EvdFileDesc desc;
  EvdTrackDesc track = StraightTrack(1, 90.0f);
  // The inner keys pull the curve 60 out along z while the ends stay 90 apart, so a length above
  // 100 cannot come from the chord.
  track.keys[1].position = {0, 10, 60};
  track.keys[2].position = {90, 10, 60};
  desc.tracks.push_back(track);
  auto set = Load(EvdBytes(desc));
  EXPECT_GT(set->tracks[0].segmentLength[0], 100.0f);
}

std::vector<std::uint8_t> Raw(std::uint32_t tracks, std::uint32_t keys) {
  std::vector<std::uint8_t> b(4);
  std::memcpy(b.data(), &tracks, 4);
  // Stops at 60 to bound the size. 51 tracks are still written in full, so a refusal comes from
  // the count and not from missing bytes.
  for (std::uint32_t t = 0; t < tracks && t < 60; ++t) {
    // Four bytes of key count and two flags.
    b.insert(b.end(), {static_cast<std::uint8_t>(keys), static_cast<std::uint8_t>(keys >> 8), 0, 0, 0, 0});
    // 21 zero bytes make a key without a target: three position floats, the target byte, speed and
    // pause.
    for (std::uint32_t k = 0; k < keys; ++k) b.insert(b.end(), 21, 0);
  }
  return b;
}

TEST(CameraTracks, RejectsFilesBeyondTheTables) {
  auto set = std::make_unique<CameraTrackSet>();
  // 50 tracks of 150 keys are the largest set accepted; the two files below go one over, each in
  // one count only.
  const std::vector<std::uint8_t> good = Raw(50, 150);
  ASSERT_EQ(set->LoadTracks(nullptr, good.data(), good.size()), S_OK);
  EXPECT_EQ(set->trackCount, 50);

  const std::vector<std::uint8_t> tooManyTracks = Raw(51, 4);
  EXPECT_EQ(set->LoadTracks(nullptr, tooManyTracks.data(), tooManyTracks.size()), E_FAIL);
  const std::vector<std::uint8_t> tooManyKeys = Raw(1, 151);
  EXPECT_EQ(set->LoadTracks(nullptr, tooManyKeys.data(), tooManyKeys.size()), E_FAIL);
  EXPECT_EQ(set->trackCount, 50);  // a refused file leaves the set as it was
  EXPECT_EQ(set->tracks[0].keyCount, 150);
}

TEST(CameraTracks, EveryTruncationFails) {
  EvdFileDesc desc;
  desc.tracks.push_back(StraightTrack(2, 30.0f));
  // The target makes the cuts fall inside a look-at point as well.
  desc.tracks[0].keys[3].hasTarget = 1;
  const std::vector<std::uint8_t> bytes = EvdBytes(desc);
  auto set = std::make_unique<CameraTrackSet>();
  // Runs from no bytes at all to one byte short of the file.
  for (std::size_t n = 0; n < bytes.size(); ++n) ASSERT_EQ(set->LoadTracks(nullptr, bytes.data(), n), E_FAIL) << n;
  EXPECT_EQ(set->trackCount, 0);
}

// A damaged file whose CRC still holds: one number that is not finite refuses the whole file.
TEST(CameraTracks, NonFiniteNumbersAreRefused) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    // Field 0 damages a position between segment ends, field 1 the speed at a segment end.
    for (int field = 0; field < 2; ++field) {
      EvdFileDesc desc;
      desc.tracks.push_back(StraightTrack(2, 30.0f));
      if (field == 0) desc.tracks[0].keys[4].position[1] = bad;
      if (field == 1) desc.tracks[0].keys[3].speed = bad;
      auto set = Load(EvdBytes(desc), E_FAIL);
      EXPECT_EQ(set->trackCount, 0) << bad << " in field " << field;
    }
  }
}

TEST(CameraTracks, MissingFileFails) {
  auto set = std::make_unique<CameraTrackSet>();
  // With null data the loader has to go to the path.
  EXPECT_EQ(set->LoadTracks("/nonexistent/Cam_Tracks.evd", nullptr, 0), E_FAIL);
}

TEST(CameraTracks, WriterRefusesOversizedSets) {
  EvdFileDesc desc;
  desc.tracks.resize(51);
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(WriteEvd(desc, out));
  // Back to a valid track count, so only the 151 keys can cause the second refusal.
  desc.tracks.resize(1);
  desc.tracks[0].keys.resize(151);
  EXPECT_FALSE(WriteEvd(desc, out));
  // Neither refusal may leave partial output behind.
  EXPECT_TRUE(out.empty());
}

}  // namespace

}  // namespace skv
