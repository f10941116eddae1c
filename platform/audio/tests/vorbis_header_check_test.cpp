/*
 * Checks that damaged comment and setup headers are refused before the decoder parses them.
 * Comment headers are damaged by overwriting length fields in, or cutting short, a properly
 * encoded stream. Setup headers are written bit by bit with SetupWriter and wrapped into pages by
 * HeadersWithSetup. Where a case must be refused by VorbisDecoder::Open too, the test runs both,
 * so the checks and their place in Open are covered together.
 */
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
  // Without a marker the search returns the end and the offset lies past the stream, which the
  // caller has to rule out before indexing.
  return static_cast<size_t>(it - ogg.begin()) + sizeof(marker);
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  // Lowest byte first, as Vorbis stores it: 100000 is 0x000186A0 and becomes A0 86 01 00.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(VorbisHeaderCheck, AcceptsAnEncodedStream) {
  const auto ogg = test::EncodeTone({});
  EXPECT_TRUE(CommentHeaderFits(ogg.data(), ogg.size()));
  EXPECT_TRUE(CodebooksFit(ogg.data(), ogg.size()));
}

TEST(VorbisHeaderCheck, RefusesLengthsBeyondThePacket) {
  const auto ogg = test::EncodeTone({});
  const size_t vendorAt = VendorLengthOffset(ogg);
  ASSERT_LT(vendorAt + 4, ogg.size());
  uint32_t vendorLength = 0;
  std::memcpy(&vendorLength, &ogg[vendorAt], 4);  // little-endian host, as the test machine is
  // The comment count follows the vendor's four length bytes and its text.
  const size_t countAt = vendorAt + 4 + vendorLength;

  struct Case {
    size_t at;
    uint32_t value;
  };
  // Each field gets a huge value and a moderate one. The moderate ones matter because a limit is
  // the packet, not the integer range: 1000 comments need at least 4000 bytes for their lengths
  // alone.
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
  // The cuts leave nothing, less than one 27-byte page header, four bytes of the seven-byte
  // marker, and six bytes of the vendor text.
  for (size_t cut : {size_t{0}, size_t{20}, vendorAt - 3, vendorAt + 10}) {
    EXPECT_FALSE(CommentHeaderFits(ogg.data(), cut)) << cut;
  }
  const std::vector<unsigned char> notOgg(200, 'x');
  EXPECT_FALSE(CommentHeaderFits(notOgg.data(), notOgg.size()));
}

// Writes a setup header bit by bit, least significant bit first as Vorbis packs them.
class SetupWriter {
 public:
  // These seven bytes are whole, so bit_ can count from 0 behind them and still find the byte
  // borders.
  SetupWriter() : bytes_{5, 'v', 'o', 'r', 'b', 'i', 's'} {}
  SetupWriter& Bits(uint64_t value, int count) {
    for (int i = 0; i < count; ++i, ++bit_) {
      // A new byte is opened only when a bit needs it, so unused high bits of the last byte stay
      // zero.
      if (bit_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<unsigned char>(1 << (bit_ % 8));
    }
    return *this;
  }
  // A codebook whose entries all have code length 1 (ordered: one run of `entries`), with a lookup
  // table of `values` values of 8 bits when lookupType is 1 or 2.
  SetupWriter& Codebook(uint32_t dimensions, uint32_t entries, int lookupType, uint64_t values = 0) {
    Bits(0x564342, 24).Bits(dimensions, 16).Bits(entries, 24);
    Bits(1, 1).Bits(0, 5);  // ordered, starting at length 1
    // The run's width is that of the number of entries still to come, which the reader works out
    // for itself: 16 entries take 5 bits, and 0 entries take none.
    int bits = 0;
    for (uint32_t left = entries; left; left >>= 1) ++bits;
    Bits(entries, bits);
    Bits(static_cast<uint64_t>(lookupType), 4);
    if (lookupType == 0) return *this;
    // Two 32-bit fields, the value width less one (7 for 8 bits) and a flag come before the
    // values. `values` is the caller's choice, so a test can write fewer than the table needs.
    Bits(0, 32).Bits(0, 32).Bits(7, 4).Bits(0, 1);
    for (uint64_t v = 0; v < values; ++v) Bits(v & 0xFF, 8);
    return *this;
  }
  std::vector<unsigned char> Packet() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
  uint64_t bit_ = 0;
};

// Codebooks whose lookup tables the decoder cannot size are refused: with one entry and 520
// dimensions the decoder would convert 2^520 to int while sizing a lookup-1 table.
TEST(VorbisHeaderCheck, RefusesCodebooksTheDecoderCannotSize) {
  struct Case {
    const char* what;
    std::vector<unsigned char> setup;
    bool fits;
  };
  // The leading 8 bits hold the number of books less one. For 2 dimensions and 16 entries a side
  // has 4 values, as 4^2 = 16; with 3 written, 24 bits and 4 of padding remain where 32 are
  // needed. The product 65535 * 0xFFFFFF is refused before any value is read, so none are written.
  const Case cases[] = {
      {"lookup 1: 4 values a side in 2 dimensions", SetupWriter().Bits(0, 8).Codebook(2, 16, 1, 4).Packet(), true},
      {"lookup 2: a value per entry and dimension", SetupWriter().Bits(0, 8).Codebook(3, 5, 2, 15).Packet(), true},
      {"no lookup, then a second book", SetupWriter().Bits(1, 8).Codebook(1, 2, 0).Codebook(1, 1, 1, 1).Packet(), true},
      {"lookup 1 in 520 dimensions", SetupWriter().Bits(0, 8).Codebook(520, 1, 1, 1).Packet(), false},
      {"lookup 2 beyond int", SetupWriter().Bits(0, 8).Codebook(65535, 0xFFFFFF, 2).Packet(), false},
      {"lookup values beyond the packet", SetupWriter().Bits(0, 8).Codebook(2, 16, 1, 3).Packet(), false},
      {"lookup with no entries", SetupWriter().Bits(0, 8).Codebook(1, 0, 1).Packet(), false},
      {"lookup type 3", SetupWriter().Bits(0, 8).Codebook(1, 1, 3).Packet(), false},
      {"second book missing", SetupWriter().Bits(1, 8).Codebook(1, 2, 0).Packet(), false},
      {"broken sync", SetupWriter().Bits(0, 8).Bits(0x564341, 24).Packet(), false},
  };
  for (const Case& c : cases) {
    const auto ogg = test::HeadersWithSetup({}, c.setup);
    // The comment header has to pass, so that a refusal by Open below comes from the setup header.
    ASSERT_TRUE(CommentHeaderFits(ogg.data(), ogg.size())) << c.what;
    EXPECT_EQ(CodebooksFit(ogg.data(), ogg.size()), c.fits) << c.what;
    // Accepted setups end after their codebooks and are not complete setup headers, so Open is
    // tried only on the refused ones.
    if (!c.fits) {
      VorbisDecoder decoder;
      EXPECT_FALSE(decoder.Open(ogg.data(), static_cast<int>(ogg.size()))) << c.what;
    }
  }
}

}  // namespace
}  // namespace skv::audio
