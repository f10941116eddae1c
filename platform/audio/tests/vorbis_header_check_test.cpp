#include "platform/audio/vorbis_header_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/tests/tone_encoder.h"
#include "platform/audio/vorbis_decoder.h"

namespace skv::audio {
namespace {

// Where the comment header's vendor length sits in an encoded stream.
size_t VendorLengthOffset(const std::vector<unsigned char>& ogg) {
  const unsigned char marker[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
  const auto it = std::search(ogg.begin(), ogg.end(), std::begin(marker), std::end(marker));
  return static_cast<size_t>(it - ogg.begin()) + sizeof(marker);
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(VorbisHeaderCheck, AcceptsAnEncodedStream) {
  const auto ogg = test::EncodeTone({});
  EXPECT_TRUE(CommentHeaderFits(ogg.data(), ogg.size()));
}

TEST(VorbisHeaderCheck, RefusesLengthsBeyondThePacket) {
  const auto ogg = test::EncodeTone({});
  const size_t vendorAt = VendorLengthOffset(ogg);
  ASSERT_LT(vendorAt + 4, ogg.size());
  uint32_t vendorLength = 0;
  std::memcpy(&vendorLength, &ogg[vendorAt], 4);  // little-endian host, as the test machine is
  const size_t countAt = vendorAt + 4 + vendorLength;

  struct Case {
    size_t at;
    uint32_t value;
  };
  for (const Case c :
       {Case{vendorAt, 0xFFFFFFFFu}, Case{vendorAt, 100000u}, Case{countAt, 0xFFFFFFFFu}, Case{countAt, 1000u}}) {
    auto damaged = ogg;
    Put32(damaged, c.at, c.value);
    EXPECT_FALSE(CommentHeaderFits(damaged.data(), damaged.size())) << c.at << " " << c.value;
    VorbisDecoder decoder;
    EXPECT_FALSE(decoder.Open(damaged.data(), static_cast<int>(damaged.size())));
  }
}

TEST(VorbisHeaderCheck, RefusesStreamsCutBeforeTheCommentHeaderEnds) {
  const auto ogg = test::EncodeTone({});
  const size_t vendorAt = VendorLengthOffset(ogg);
  for (size_t cut : {size_t{0}, size_t{20}, vendorAt - 3, vendorAt + 10}) {
    EXPECT_FALSE(CommentHeaderFits(ogg.data(), cut)) << cut;
  }
  const std::vector<unsigned char> notOgg(200, 'x');
  EXPECT_FALSE(CommentHeaderFits(notOgg.data(), notOgg.size()));
}

}  // namespace
}  // namespace skv::audio
