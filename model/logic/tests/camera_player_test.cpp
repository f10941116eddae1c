/*
 * Tests how CameraPlayer flies a camera along its tracks. Line builds a straight track, Player
 * turns it into file bytes and loads them, and a test then calls StartTrack and steps with
 * AdvanceCamera. Many tests overwrite public fields such as distance, yaw or turnRate between the
 * two calls to reach a state directly. Straight tracks keep the expected numbers simple, since
 * distance along the curve equals distance in space.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/logic/camera_tracks.h"
#include "model/logic/tests/model_fixtures.h"

namespace skv {

namespace {

constexpr float kRad = 0.017453292f;

// A straight track of `segments` segments of `length`, heading `headingDeg` from +x towards +z
// in the plane y = 10, with every segment-end speed = speed.
EvdTrackDesc Line(int segments, float length, float speed, float headingDeg = 0.0f) {
  EvdTrackDesc track;
  const float c = std::cos(headingDeg * kRad), s = std::sin(headingDeg * kRad);
  // Neighbouring segments share their end key, so two segments need 7 keys and segment 1 starts at
  // key 3.
  for (int k = 0; k <= 3 * segments; ++k) {
    const float d = length * static_cast<float>(k) / 3.0f;
    EvdKeyDesc key;
    key.position = {d * c, 10.0f, d * s};
    key.speed = (k % 3 == 0) ? speed : 0.0f;
    track.keys.push_back(key);
  }
  return track;
}

std::unique_ptr<CameraPlayer> Player(const EvdFileDesc& desc) {
  auto p = std::make_unique<CameraPlayer>();
  const std::vector<std::uint8_t> bytes = EvdBytes(desc);
  // The null path makes the loader use the bytes. EXPECT is needed because ASSERT cannot be used
  // in a function that returns a value.
  EXPECT_EQ(p->LoadTracks(nullptr, bytes.data(), bytes.size()), S_OK);
  return p;
}

std::unique_ptr<CameraPlayer> Player(const EvdTrackDesc& track) {
  EvdFileDesc desc;
  desc.tracks.push_back(track);
  return Player(desc);
}

// Segment 1 starts 100 along a heading of 30 degrees, so eye.x is about 86.6 and the yaw equals
// the heading.
TEST(CameraPlayer, StartTrackStandsOnTheSegmentStartLookingAlongTheCurve) {
  auto p = Player(Line(2, 100.0f, 1.0f, 30.0f));
  p->StartTrack(0, 1);
  EXPECT_EQ(p->segment, 1);
  EXPECT_EQ(p->distance, 0.0f);
  EXPECT_NEAR(p->eye.x, 100.0f * std::cos(30.0f * kRad), 1e-3);
  EXPECT_NEAR(p->yaw, 30.0f, 1e-2);
  EXPECT_NEAR(p->pitch, 0.0f, 1e-3);
}

TEST(CameraPlayer, StartTrackLooksAtTheKeysTarget) {
  EvdTrackDesc track = Line(1, 100.0f, 1.0f);
  track.keys[0].hasTarget = 1;
  // The eye starts at (0, 10, 0), so the target is 100 up and 100 along z.
  track.keys[0].target = {0.0f, 110.0f, 100.0f};  // 45 degrees up, towards +z
  auto p = Player(track);
  p->StartTrack(0, 0);
  EXPECT_NEAR(p->pitch, 45.0f, 1e-3);
  EXPECT_NEAR(p->yaw, 90.0f, 1e-3);
  // The second start must drop the target and look along the track, which runs towards +x.
  p->useTargets = false;
  p->StartTrack(0, 0);
  EXPECT_NEAR(p->pitch, 0.0f, 1e-3);
  EXPECT_NEAR(p->yaw, 0.0f, 1e-3);
}

TEST(CameraPlayer, ZeroStepMovesByATenThousandthOfTheSpeed) {
  auto p = Player(Line(1, 100.0f, 2.0f));
  p->StartTrack(0, 0);
  p->AdvanceCamera(0.0f);
  // A step of zero still creeps forward: 0.0001 * 2 = 0.0002.
  EXPECT_FLOAT_EQ(p->distance, 0.0001f * 2.0f);
  EXPECT_FLOAT_EQ(p->speed, 2.0f);
}

TEST(CameraPlayer, PauseHoldsThenItsOvershootTravels) {
  EvdTrackDesc track = Line(1, 100.0f, 1.5f);
  track.keys[0].pause = 3.0f;
  auto p = Player(track);
  p->StartTrack(0, 0);
  p->AdvanceCamera(1.0f);
  EXPECT_FLOAT_EQ(p->pause, 2.0f);
  EXPECT_EQ(p->distance, 0.0f);
  EXPECT_EQ(p->eye.x, 0.0f);
  // The 2 left of the pause are used up first, and the other 3 travel at 1.5, giving 4.5.
  p->AdvanceCamera(5.0f);
  EXPECT_EQ(p->pause, 0.0f);
  EXPECT_FLOAT_EQ(p->distance, 3.0f * 1.5f);
  EXPECT_NEAR(p->eye.x, 4.5f, 1e-3);
}

TEST(CameraPlayer, SpeedRampsAndNeverDropsBelowAHundredth) {
  EvdTrackDesc track = Line(1, 100.0f, 0.006f);
  // Key 3 ends the segment, so the speed ramps from 0.006 to 0.018. At the start it is under the
  // floor of 0.01.
  track.keys[3].speed = 0.018f;
  auto p = Player(track);
  p->StartTrack(0, 0);
  p->AdvanceCamera(1.0f);
  EXPECT_FLOAT_EQ(p->speed, 0.01f);
  p->distance = 75.0f;  // 0.006 + 0.012 * 0.75 = 0.015
  p->AdvanceCamera(1.0f);
  EXPECT_FLOAT_EQ(p->speed, 0.015f);
}

TEST(CameraPlayer, WrapsToSegmentZeroAndReportsItOnce) {
  auto p = Player(Line(2, 10.0f, 1.0f));
  p->StartTrack(0, 1);
  // One step of 1 reaches 10.5 on the last segment, so 0.5 carries over into segment 0.
  p->distance = 9.5f;
  p->AdvanceCamera(1.0f);
  EXPECT_EQ(p->segment, 0);
  EXPECT_NEAR(p->distance, 0.5f, 1e-4);
  EXPECT_EQ(p->finished, 1);
  p->AdvanceCamera(1.0f);
  EXPECT_EQ(p->finished, 0);
  EXPECT_EQ(p->segment, 0);
}

TEST(CameraPlayer, OneStepCrossesTwoSegmentEnds) {
  EvdTrackDesc track = Line(3, 10.0f, 1.0f);
  track.keys[6].pause = 4.0f;  // entering segment 2 loads its pause
  auto p = Player(track);
  p->StartTrack(0, 0);
  p->distance = 5.0f;
  // 5 + 17 = 22, which is 2 into the third segment. The pause loaded on entry does not hold back
  // the rest of this step.
  p->AdvanceCamera(17.0f);
  EXPECT_EQ(p->segment, 2);
  EXPECT_NEAR(p->distance, 2.0f, 1e-3);
  EXPECT_EQ(p->finished, 0);
  EXPECT_EQ(p->pause, 4.0f);
  EXPECT_NEAR(p->eye.x, 22.0f, 1e-3);
}

TEST(CameraPlayer, HugeStepEndsAndWraps) {
  auto p = Player(Line(2, 10.0f, 1.0f));
  p->StartTrack(0, 0);
  // Far beyond the 20 units of track, so only the range of the distance is checked, not its value.
  p->AdvanceCamera(1e9f);
  EXPECT_EQ(p->finished, 1);
  EXPECT_GE(p->distance, 0.0f);
  EXPECT_LE(p->distance, 10.0f);
}

TEST(CameraPlayer, WithoutTargetsTheViewFollowsTheCurve) {
  EvdTrackDesc track = Line(1, 100.0f, 1.0f);
  track.keys[0].hasTarget = 1;
  track.keys[0].target = {50.0f, 1000.0f, 0.0f};  // high above the track
  auto p = Player(track);
  p->useTargets = false;
  p->StartTrack(0, 0);
  // With a step of 1 this closes the whole gap at once, so the view shows its goal rather than a
  // partial turn.
  p->turnRate = 1.0f;
  p->AdvanceCamera(1.0f);
  EXPECT_NEAR(p->pitch, 0.0f, 1e-3);
  p->useTargets = true;
  p->AdvanceCamera(1.0f);
  EXPECT_GT(p->pitch, 80.0f);
}

// The yaw gap from 350 to 10 is 20 the short way round, and a fifth of it is 4. The pitch gap is
// 10, so it moves by 2.
TEST(CameraPlayer, WorkedExampleTurnsByAFifthOfTheGap) {
  auto p = Player(Line(1, 100.0f, 1.0f, 10.0f));
  p->StartTrack(0, 0);
  p->distance = 20.0f;
  p->yaw = 350.0f;
  p->pitch = -10.0f;
  p->AdvanceCamera(1.6f);  // k = 1.6 * 0.125 = 0.2
  EXPECT_NEAR(p->yaw, 354.0f, 1e-2);
  EXPECT_NEAR(p->pitch, -8.0f, 1e-2);
}

TEST(CameraPlayer, YawTurnsThroughZero) {
  auto p = Player(Line(1, 100.0f, 1.0f, 1.0f));
  p->StartTrack(0, 0);
  p->distance = 20.0f;
  p->yaw = 359.0f;
  // The gap from 359 to 1 is 2, and a fifth of it is 0.4.
  p->AdvanceCamera(1.6f);
  EXPECT_NEAR(p->yaw, 359.4f, 1e-2);
  p->turnRate = 10.0f;  // a rate past the gap lands on the target, across 0
  p->AdvanceCamera(1.0f);
  EXPECT_NEAR(p->yaw, 1.0f, 1e-2);
}

TEST(CameraPlayer, UnplayableTracksLeaveThePlayerWhereItIs) {
  EvdFileDesc desc;
  desc.tracks.push_back(Line(2, 0.0f, 1.0f));  // every segment of length 0
  // At the origin the measured length is exactly 0; elsewhere rounding can leave a trace.
  for (EvdKeyDesc& k : desc.tracks[0].keys) k.position = {0, 0, 0};
  desc.tracks.push_back(Line(1, 10.0f, 1.0f));
  desc.tracks[1].keys.resize(3);  // no segment
  auto p = Player(desc);
  // Track 0 has no length, track 1 has no segment, and 2 and -1 are outside the two tracks. The
  // odd eye position makes any write visible.
  for (int t : {0, 1, 2, -1}) {
    p->StartTrack(1, 0);
    p->eye = D3DXVECTOR3(7, 8, 9);
    p->currentTrack = t;
    p->distance = 0.5f;
    p->AdvanceCamera(1.0f);
    EXPECT_EQ(p->eye.x, 7.0f) << t;
    EXPECT_EQ(p->distance, 0.5f) << t;
    EXPECT_EQ(p->finished, 0) << t;
  }
  p->StartTrack(0, 5);  // a segment the track does not have
  p->AdvanceCamera(1.0f);
  // The bad segment number is kept, not corrected.
  EXPECT_EQ(p->segment, 5);
}

// Finite points can still span more than a float holds: such a track is flown at once instead of
// holding the camera for good.
TEST(CameraPlayer, TrackLongerThanFloatRangeCountsAsFlown) {
  EvdTrackDesc track = Line(1, 10.0f, 1.0f);
  // The ends lie 6e38 apart, above the float maximum of about 3.4e38, yet each number is finite
  // and the file loads.
  track.keys[0].position[0] = -3.0e38f;
  track.keys[3].position[0] = 3.0e38f;
  auto p = Player(track);
  p->StartTrack(0, 0);
  p->AdvanceCamera(1.0f);
  EXPECT_EQ(p->finished, 1);
}

TEST(CameraPlayer, ZeroLengthSegmentIsCrossedAtOnce) {
  EvdTrackDesc track = Line(2, 10.0f, 1.0f);
  // Key 3 is also the start of segment 1, which therefore runs from x = 0 to x = 20.
  for (int k = 0; k <= 3; ++k) track.keys[static_cast<std::size_t>(k)].position = {0, 10, 0};
  auto p = Player(track);
  p->StartTrack(0, 0);
  p->AdvanceCamera(1.0f);
  EXPECT_EQ(p->segment, 1);
  EXPECT_TRUE(std::isfinite(p->eye.x));
}

}  // namespace

}  // namespace skv
