// Hand-made packed streams that pin down the decoder's symbol ranges, length bonuses, history,
// table sets and multimedia channels. Each stream is wrapped in an archive whose CRC is that of
// the expected bytes, so an extraction succeeds only when every byte and the size are right.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "media/archive.h"
#include "media/rar_audio.h"
#include "test_archive.h"

namespace skv {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool Extract(const Bytes& archiveBytes, const char* name, Bytes& out) {
  MediaArchive archive;
  OpenMediaMemory(&archive, archiveBytes.data(), std::uint32_t(archiveBytes.size()));
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  int ok = ExtractArchiveEntry(&data, &size, name, &archive, nullptr);
  out.assign(data, data + size);
  std::free(data);
  return ok == 1;
}

struct StreamCase {
  const char* label;
  std::function<void(StreamWriter&)> write;  // after the opening LZ table set
  Bytes expected;
};

Bytes Repeat(Bytes head, std::uint8_t value, std::size_t count) {
  head.insert(head.end(), count, value);
  return head;
}

std::vector<StreamCase> LzCases() {
  return {
      {"literals",
       [](StreamWriter& w) {
         w.Main('h');
         w.Main('i');
       },
       {'h', 'i'}},
      // Distance 1 (slot 0), length 10 (slot 7): a run copied from itself.
      {"overlapping match",
       [](StreamWriter& w) {
         w.Main('X');
         w.Main(270 + 7);
         w.Dist(0);
       },
       Repeat({'X'}, 'X', 10)},
      // Distance = base + 1 + extra. 0x2000 is slot 25 (base 6144, 11 bits): length 3 + 1.
      {"bonus at 0x2000",
       [](StreamWriter& w) {
         w.Main('A');
         w.Main(270);
         w.Dist(25);
         w.Bits(0x2000 - 1 - 6144, 11);
       },
       Repeat({'A'}, 0, 4)},
      {"no bonus below 0x2000",
       [](StreamWriter& w) {
         w.Main('A');
         w.Main(270);
         w.Dist(25);
         w.Bits(0x1FFF - 1 - 6144, 11);
       },
       Repeat({'A'}, 0, 3)},
      // 0x40000 is slot 35 (base 196608, 16 bits): length 3 + 2.
      {"bonus at 0x40000",
       [](StreamWriter& w) {
         w.Main('A');
         w.Main(270);
         w.Dist(35);
         w.Bits(0x40000 - 1 - 196608, 16);
       },
       Repeat({'A'}, 0, 5)},
      {"one bonus below 0x40000",
       [](StreamWriter& w) {
         w.Main('A');
         w.Main(270);
         w.Dist(35);
         w.Bits(0x3FFFF - 1 - 196608, 16);
       },
       Repeat({'A'}, 0, 4)},
      // Symbol 256 repeats the last match: 'ab', then distance 2 length 4, then once more.
      {"symbol 256",
       [](StreamWriter& w) {
         w.Main('a');
         w.Main('b');
         w.Main(270 + 1);
         w.Dist(1);
         w.Main(256);
       },
       {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
      // Repeat distance 257 (the most recent distance) with repeat length slot 1: 2 + 1 = 3.
      {"repeat distance",
       [](StreamWriter& w) {
         w.Main('a');
         w.Main('b');
         w.Main('c');
         w.Main(270);
         w.Dist(2);
         w.Main('z');
         w.Main(257);
         w.Repeat(1);
       },
       {'a', 'b', 'c', 'a', 'b', 'c', 'z', 'b', 'c', 'z'}},
      // An older distance (258 = second most recent) after two matches.
      {"older repeat distance",
       [](StreamWriter& w) {
         w.Main('a');
         w.Main('b');
         w.Main('c');
         w.Main(270);
         w.Dist(2);  // distance 3, length 3: abc
         w.Main(261);
         w.Bits(0, 2);  // distance 1, length 2: cc
         w.Main(258);
         w.Repeat(0);  // distance 3 again, length 2: cc
       },
       {'a', 'b', 'c', 'a', 'b', 'c', 'c', 'c', 'c', 'c'}},
      // Repeat distance of 0x101: one more byte (2 + 1), from the zeroed window.
      {"repeat bonus at 0x101",
       [](StreamWriter& w) {
         w.Main('a');
         w.Main(270);
         w.Dist(16);
         w.Bits(0, 7);  // distance 257, length 3
         w.Main(257);
         w.Repeat(0);  // distance 257, length 2 + 1
       },
       Repeat({'a'}, 0, 6)},
      // Short distances: 261 (base 0, 2 bits) and 268 (base 192, 6 bits), length 2 each.
      {"short distances",
       [](StreamWriter& w) {
         w.Main('p');
         w.Main('q');
         w.Main(261);
         w.Bits(1, 2);
         w.Main(268);
         w.Bits(63, 6);
       },
       {'p', 'q', 'p', 'q', 0, 0}},
      // A longest match: slot 27 with 5 extra bits all set is 224 + 31 + 3 = 258.
      {"longest match",
       [](StreamWriter& w) {
         w.Main('m');
         w.Main(270 + 27);
         w.Bits(31, 5);
         w.Dist(0);
       },
       Repeat({'m'}, 'm', 258)},
  };
}

class LzStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LzStream, DecodesToExpectedBytes) {
  const StreamCase& c = GetParam();
  StreamWriter w;
  w.TableSet(false, false, 1, StreamWriter::FlatLzLengths(), {});
  c.write(w);
  Bytes out;
  ASSERT_TRUE(Extract(BuildArchive({PackedFile("e", w.Finish(), c.expected)}), "e", out));
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Decoder, LzStream, ::testing::ValuesIn(LzCases()), [](const auto& info) {
  std::string s = info.param.label;
  for (auto& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

TEST(LzStream, DeltaAndPlainTableSets) {
  // Plain set, then a delta set that shortens literal 'x' to 1 bit (delta 8 from 9 is -8: 1),
  // then a plain set back to the flat code.
  auto flat = StreamWriter::FlatLzLengths();
  auto changed = flat;
  for (auto& l : changed) l = 0;
  changed['x'] = 1;
  changed[269] = 1;
  changed[298] = 1;  // a distance and a repeat length code so every table has one
  changed[298 + 48] = 1;
  StreamWriter w;
  w.TableSet(false, false, 1, flat, {});
  w.Main('a');
  w.Main(269);
  w.TableSet(false, true, 1, changed, flat);
  w.Bits(0, 1);  // 'x' is the first of the two one-bit codes
  w.Bits(0, 1);
  w.Bits(1, 1);  // 269
  w.TableSet(false, false, 1, flat, {});
  w.Main('b');
  Bytes expected = {'a', 'x', 'x', 'b'};
  Bytes out;
  ASSERT_TRUE(Extract(BuildArchive({PackedFile("e", w.Finish(), expected)}), "e", out));
  EXPECT_EQ(out, expected);
}

TEST(LzStream, WrongLengthBonusFailsTheCrc) {
  // The stream makes 'A' + 4 zero bytes; an archive that claims 'A' + 3 zeros must fail.
  StreamWriter w;
  w.TableSet(false, false, 1, StreamWriter::FlatLzLengths(), {});
  w.Main('A');
  w.Main(270);
  w.Dist(25);
  w.Bits(0x2000 - 1 - 6144, 11);
  Bytes out;
  EXPECT_FALSE(Extract(BuildArchive({PackedFile("e", w.Finish(), {'A', 0, 0, 0})}), "e", out));
  EXPECT_TRUE(out.empty());
}

TEST(LzStream, TruncatedStreamFailsQuickly) {
  StreamWriter w;
  w.TableSet(false, false, 1, StreamWriter::FlatLzLengths(), {});
  w.Main('A');
  Bytes claimed(100000000, 'A');  // far more than the stream can make
  TestBlock b = PackedFile("e", w.Finish(), {});
  b.unpackedSize = std::uint32_t(claimed.size());
  b.crc = Crc32(claimed.data(), claimed.size());
  Bytes out;
  EXPECT_FALSE(Extract(BuildArchive({b}), "e", out));
}

// Multimedia: two channels, flat 9-bit tables; a table switch in the middle keeps the channel.
TEST(AudioStream, TwoChannelsInterleaveAcrossATableSwitch) {
  std::vector<std::uint8_t> flat(257 * 2, 9);
  const int deltas[] = {5, 250, 7, 3, 0, 128, 77};
  StreamWriter w;
  w.TableSet(true, false, 2, flat, {});
  Bytes expected;
  rar20::AudioChannel channels[2];
  int channelDelta = 0;
  int current = 0;
  for (int i = 0; i < 7; ++i) {
    if (i == 3) {
      w.Bits(256, 9);  // switch on channel 1's table; channel 1 stays current
      w.TableSet(true, true, 2, flat, flat);
    }
    w.Bits(std::uint32_t(deltas[i]), 9);
    expected.push_back(rar20::AudioDecode(channels[current], channelDelta, deltas[i]));
    current ^= 1;
  }
  Bytes out;
  ASSERT_TRUE(Extract(BuildArchive({PackedFile("e", w.Finish(), expected)}), "e", out));
  EXPECT_EQ(out, expected);
}

TEST(AudioStream, PredictorLearnsEveryThirtySecondByte) {
  // A smooth wave: the packer's deltas decode back to the wave, and the weights move.
  rar20::AudioChannel enc, dec;
  int encDelta = 0, decDelta = 0;
  for (int i = 0; i < 4096; ++i) {
    std::uint8_t byte = std::uint8_t(128 + 100 * std::sin(i * 0.02));
    int d = rar20::AudioEncode(enc, encDelta, byte);
    ASSERT_EQ(rar20::AudioDecode(dec, decDelta, d), byte) << i;
  }
  EXPECT_EQ(dec.byteCount, 4096u);
  EXPECT_NE(dec.k1 | dec.k2 | dec.k3 | dec.k4 | dec.k5, 0);
}

}  // namespace

}  // namespace skv
