// Visibility-set files: the writer's bytes read back, the lookup by view and stretch, and files the
// loader must refuse whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "model/logic/visibility_sets.h"
#include "tools/assetlib/asset_writers.h"

namespace skv {

namespace {

// Two placements of 3 and 9 objects (9 takes two bytes of bits), stretches of 50: the opening view
// 1, stretch 2 of track 4's segment 1, and the close-ups.
EvsFileDesc TwoPlacements() {
  EvsFileDesc desc;
  desc.objectCounts = {3, 9};
  desc.stretchLength = 50.0f;
  auto set = [&](VisibilityView view, std::uint16_t index, std::uint16_t segment, std::uint16_t stretch,
                 std::vector<bool> first, std::vector<bool> second) {
    // The order of these calls gives the set numbers used below: 0 is the opening view, 1 the
    // track stretch and 2 the close-ups.
    desc.sets.push_back({view, index, segment, stretch, {std::move(first), std::move(second)}});
  };
  set(VisibilityView::Opening, 1, 0, 0, {true, false, true},
      {false, false, false, false, false, false, false, false, true});
  set(VisibilityView::TrackStretch, 4, 1, 2, {false, true, false},
      {true, false, false, false, false, false, false, false, false});
  set(VisibilityView::CloseUp, 0, 0, 0, {true, true, true}, {true, true, true, true, true, true, true, true, true});
  return desc;
}

std::vector<std::uint8_t> Bytes(const EvsFileDesc& desc) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(WriteEvs(desc, out));
  return out;
}

TEST(VisibilitySets, ReadsWhatTheWriterWroteAndFindsEachViewsMask) {
  VisibilitySets sets;
  const EvsFileDesc desc = TwoPlacements();
  const std::vector<std::uint8_t> bytes = Bytes(desc);
  ASSERT_TRUE(sets.Parse(bytes.data(), bytes.size()));
  // The counts must agree one by one and in number: {3, 8} differs in its last entry, and the
  // first count alone is just a prefix.
  const std::uint16_t counts[] = {3, 9};
  EXPECT_TRUE(sets.Matches(counts, 2));
  const std::uint16_t otherCounts[] = {3, 8};
  EXPECT_FALSE(sets.Matches(otherCounts, 2));
  EXPECT_FALSE(sets.Matches(counts, 1));

  struct Case {
    VisibilityView view;
    int index, segment;
    float distance;
    int set;  // -1: none
  };
  // Stretch 2 covers distances from 100 up to but not including 150: 149.9 / 50 rounds down to 2,
  // while 150 gives 3 and 99 gives 1. The other misses differ in index or segment alone.
  const Case cases[] = {
      {VisibilityView::Opening, 1, 0, 0.0f, 0},         {VisibilityView::Opening, 0, 0, 0.0f, -1},
      {VisibilityView::TrackStretch, 4, 1, 100.0f, 1},  {VisibilityView::TrackStretch, 4, 1, 149.9f, 1},
      {VisibilityView::TrackStretch, 4, 1, 150.0f, -1}, {VisibilityView::TrackStretch, 4, 1, 99.0f, -1},
      {VisibilityView::TrackStretch, 4, 0, 120.0f, -1}, {VisibilityView::CloseUp, 0, 0, 0.0f, 2},
  };
  for (const Case& c : cases) {
    const std::uint8_t* mask = sets.Find(c.view, c.index, c.segment, c.distance);
    if (c.set < 0) {
      EXPECT_EQ(mask, nullptr) << static_cast<int>(c.view) << " " << c.index << " " << c.distance;
      continue;
    }
    ASSERT_NE(mask, nullptr) << static_cast<int>(c.view) << " " << c.index << " " << c.distance;
    const EvsSetDesc& want = desc.sets[static_cast<std::size_t>(c.set)];
    // Every object's bit is compared, including the ninth of the second placement, which is bit 0
    // of that placement's second byte (8 >> 3 = 1, 8 & 7 = 0).
    for (int p = 0; p < 2; ++p)
      for (int o = 0; o < counts[p]; ++o)
        EXPECT_EQ(TileBit(sets.PlacementBits(mask, p), o), want.visible[p][o])
            << "set " << c.set << " " << p << "/" << o;
  }
}

TEST(VisibilitySets, RefusesMalformedFilesWhole) {
  const std::vector<std::uint8_t> good = Bytes(TwoPlacements());
  // Offsets: magic 0, version 4, placement count 8, counts 12 and 14, stretch 16, set count 20,
  // first set's view 24.
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    // Writes the low byte first, the order in which the file stores its numbers.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  // Each case breaks one thing in a 54-byte file: 24 bytes of header, then three sets of 7 header
  // bytes and 3 mask bytes. Claiming 4 sets would need 40 bytes where 30 remain, and 200
  // placements would need 400 bytes of counts. The bit pattern 0x7fc00000 is a NaN, which an
  // ordinary "less than or equal to zero" test would let through.
  const Case cases[] = {
      {"wrong magic", [](auto& b) { b[0] ^= 1; }},
      {"another version", [&](auto& b) { put32(b, 4, 2); }},
      {"more placements than the map format allows", [&](auto& b) { put32(b, 8, 201); }},
      {"a placement count past the block", [&](auto& b) { put32(b, 8, 200); }},
      {"too many objects in a placement",
       [](auto& b) {
         // Bytes 12 and 13 hold the first placement's count, low byte first, so this makes it
         // 0x0401, or 1025 objects.
         b[12] = 0x01;
         b[13] = 0x04;
       }},
      {"a stretch length of zero", [&](auto& b) { put32(b, 16, 0); }},
      {"a stretch length that is not a number", [&](auto& b) { put32(b, 16, 0x7fc00000); }},
      {"more sets than the block holds", [&](auto& b) { put32(b, 20, 4); }},
      {"more sets than allowed", [&](auto& b) { put32(b, 20, 4097); }},
      {"an unknown view", [](auto& b) { b[24] = 3; }},
      {"a byte past the end", [](auto& b) { b.push_back(0); }},
      {"a short last set", [](auto& b) { b.pop_back(); }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.spoil(bytes);
    VisibilitySets sets;
    // A good file goes into the same object first, so the checks below show that a failed Parse
    // drops the earlier sets and doesn't merely leave a new object empty.
    ASSERT_TRUE(sets.Parse(good.data(), good.size()));
    EXPECT_FALSE(sets.Parse(bytes.data(), bytes.size())) << c.what;
    EXPECT_TRUE(sets.Empty()) << c.what;
    EXPECT_EQ(sets.Find(VisibilityView::CloseUp, 0), nullptr) << c.what;
  }
}

TEST(VisibilitySets, WriterRefusesSetsThatDoNotFitTheCounts) {
  EvsFileDesc desc = TwoPlacements();
  // Set 1 now has 8 flags for a placement of 9 objects. The writer must name the set by its number
  // and leave no partial output.
  desc.sets[1].visible[1].pop_back();
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_FALSE(WriteEvs(desc, out, &error));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find("set 1"), std::string::npos) << error;
}

}  // namespace

}  // namespace skv
