/*
 * Writes small WAV files to the temporary folder and reads the raw bytes back, to check that the
 * header's sizes match the samples both while the file is open and after it is closed.
 */
#include "platform/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace skv::audio {
namespace {

uint32_t Read32(const std::vector<unsigned char>& b, size_t at) {
  // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
  // overflow int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavFile, HeaderDescribesTheSamplesAfterEveryWrite) {
  const std::string path = testing::TempDir() + "wav_file_test.wav";
  WavFile wav;
  ASSERT_TRUE(wav.Create(path, 44100, 2));
  const int16_t first[] = {1, -1, 300, -300};
  wav.Write(first, 2);
  auto bytes = ReadFile(path);  // still open: the header must already be right
  // Two stereo frames of 16-bit samples take 8 bytes behind the 44-byte header. The size at offset
  // 4 leaves out the first 8 bytes of the file, hence 36 + 8.
  ASSERT_EQ(bytes.size(), 44u + 8u);
  EXPECT_EQ(Read32(bytes, 40), 8u);
  EXPECT_EQ(Read32(bytes, 4), 36u + 8u);

  const int16_t second[] = {32767, -32768};
  wav.Write(second, 1);
  wav.Close();
  bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 44u + 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Read32(bytes, 24), 44100u);
  EXPECT_EQ(Read32(bytes, 28), 44100u * 4);
  EXPECT_EQ(Read32(bytes, 40), 12u);
  // Samples take two bytes each: 300 is the third, at byte 4, and -32768 the sixth, at byte 10.
  EXPECT_EQ(bytes[44 + 4], 300 & 0xFF);
  EXPECT_EQ(bytes[44 + 10], 0x00);  // -32768 little-endian: 00 80
  EXPECT_EQ(bytes[44 + 11], 0x80);
  std::remove(path.c_str());
}

TEST(WavFile, CreateFailsWhereNoFileCanBeMade) {
  WavFile wav;
  EXPECT_FALSE(wav.Create(testing::TempDir() + "no/such/folder/out.wav", 44100, 2));
}

}  // namespace
}  // namespace skv::audio
