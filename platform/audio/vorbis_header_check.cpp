#include "platform/audio/vorbis_header_check.h"

#include <cstring>
#include <vector>

namespace skv::audio {
namespace {

constexpr size_t kPageHeaderBytes = 27;

uint32_t Read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Collects the first `count` packets of the first logical stream from the Ogg pages. False when
// the pages end (or break) before the last of them is complete.
bool ReadPackets(const unsigned char* data, size_t length, size_t count,
                 std::vector<std::vector<unsigned char>>& packets) {
  packets.assign(1, {});
  size_t at = 0;
  while (at + kPageHeaderBytes <= length) {
    const unsigned char* page = data + at;
    if (std::memcmp(page, "OggS", 4) != 0) return false;
    const size_t segments = page[26];
    if (at + kPageHeaderBytes + segments > length) return false;
    const unsigned char* lacing = page + kPageHeaderBytes;
    size_t body = at + kPageHeaderBytes + segments;
    for (size_t s = 0; s < segments; ++s) {
      if (body + lacing[s] > length) return false;
      packets.back().insert(packets.back().end(), data + body, data + body + lacing[s]);
      body += lacing[s];
      if (lacing[s] < 255) {  // the packet ends here
        if (packets.size() == count) return true;
        packets.emplace_back();
      }
    }
    at = body;
  }
  return false;
}

}  // namespace

bool CommentHeaderFits(const unsigned char* data, size_t length) {
  std::vector<std::vector<unsigned char>> packets;
  if (!ReadPackets(data, length, 2, packets)) return false;
  const std::vector<unsigned char>& comment = packets[1];
  if (comment.size() < 7 || comment[0] != 3 || std::memcmp(&comment[1], "vorbis", 6) != 0) return false;
  size_t at = 7;
  auto take32 = [&](uint32_t& value) {
    if (comment.size() - at < 4) return false;
    value = Read32(&comment[at]);
    at += 4;
    return true;
  };
  uint32_t vendor = 0;
  if (!take32(vendor) || vendor > comment.size() - at) return false;
  at += vendor;
  uint32_t comments = 0;
  if (!take32(comments) || comments > (comment.size() - at) / 4) return false;
  for (uint32_t i = 0; i < comments; ++i) {
    uint32_t bytes = 0;
    if (!take32(bytes) || bytes > comment.size() - at) return false;
    at += bytes;
  }
  return true;
}

}  // namespace skv::audio
