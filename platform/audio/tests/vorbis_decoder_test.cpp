/*
 * Decodes tones made in memory and checks the frame count, the spread of mono to both sides,
 * rewinding, and the refusal of bytes that are not a whole Vorbis stream.
 */
#include "platform/audio/vorbis_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/tests/tone_encoder.h"

namespace skv::audio {
namespace {

// Decodes the whole stream; returns interleaved stereo.
std::vector<float> DecodeAll(VorbisDecoder& decoder) {
  std::vector<float> out;
  while (decoder.Fill()) {
    const uint32_t n = decoder.buffered();
    const size_t at = out.size();
    // The new part must be zero because MixInto adds to what is there. Taking all n frames empties
    // the buffer, so the next Fill decodes a new chunk instead of returning at once.
    out.resize(at + n * 2, 0.0f);
    decoder.MixInto(out.data() + at, n);
  }
  return out;
}

class VorbisDecoderChannels : public testing::TestWithParam<int> {};

TEST_P(VorbisDecoderChannels, DecodesExactlyTheEncodedFramesOnBothSides) {
  test::Tone tone;
  tone.frames = 10000;
  tone.channels = GetParam();
  const auto ogg = test::EncodeTone(tone);
  VorbisDecoder decoder;
  ASSERT_TRUE(decoder.Open(ogg.data(), static_cast<int>(ogg.size())));
  EXPECT_EQ(decoder.sampleRate(), 44100u);
  const std::vector<float> pcm = DecodeAll(decoder);
  ASSERT_EQ(pcm.size(), 2u * tone.frames);
  // The encoder gets the same samples in every channel, so left and right must agree for stereo
  // input as well as for mono.
  for (size_t i = 0; i < pcm.size(); i += 2) ASSERT_FLOAT_EQ(pcm[i], pcm[i + 1]) << "frame " << i / 2;
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereo, VorbisDecoderChannels, testing::Values(1, 2));

TEST(VorbisDecoder, RewindStartsOverWithTheSameFrames) {
  const auto ogg = test::EncodeTone({});
  VorbisDecoder decoder;
  ASSERT_TRUE(decoder.Open(ogg.data(), static_cast<int>(ogg.size())));
  const std::vector<float> first = DecodeAll(decoder);
  // The decoder is at its end here, so this also shows that an exhausted stream can start again.
  decoder.Rewind();
  EXPECT_EQ(DecodeAll(decoder), first);
}

TEST(VorbisDecoder, RejectsWhatIsNotVorbis) {
  const std::vector<unsigned char> junk(4096, 0x5A);
  VorbisDecoder decoder;
  EXPECT_FALSE(decoder.Open(junk.data(), static_cast<int>(junk.size())));
  auto truncated = test::EncodeTone({});
  // The first page needs 58 bytes: 27 of header, one lacing byte and the 30-byte identification
  // packet. Forty bytes end inside that packet.
  truncated.resize(40);
  VorbisDecoder cut;
  EXPECT_FALSE(cut.Open(truncated.data(), static_cast<int>(truncated.size())));
}

}  // namespace
}  // namespace skv::audio
