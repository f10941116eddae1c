// Walks the JPEG marker segments the way the decoder reads them and checks every Huffman table.
#include "platform/d3dx/jpeg_guard.h"

namespace skv::d3dx {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kDefineHuffmanTables = 0xC4;
constexpr unsigned char kEndOfImage = 0xD9;

// The decoder reads zeros past the end of the data; so does this walk.
unsigned char ByteAt(const unsigned char* data, size_t size, size_t at) { return at < size ? data[at] : 0; }

bool MarkerHasNoLength(unsigned char marker) {
  return marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

// Tables follow one another until the segment's length is used up; each is a class/slot byte,
// 16 code counts and as many symbols as the counts add up to. The decoder reads a table whole even
// when it runs past the stated length, so this does too.
bool TablesFit(const unsigned char* data, size_t size, size_t at, long length) {
  while (length > 0) {
    long codes = 0;
    for (size_t i = 1; i <= 16; ++i) codes += ByteAt(data, size, at + i);
    if (codes > 256) return false;
    at += 17 + static_cast<size_t>(codes);
    length -= 17 + codes;
  }
  return true;
}

}  // namespace

bool JpegHuffmanTablesFit(const unsigned char* data, size_t size) {
  if (size < 2 || data[0] != kMarker || data[1] != 0xD8) return true;
  // Marker segments are length-prefixed; entropy-coded data between them is stepped over byte by
  // byte, where a marker can only start at a 0xFF that is not followed by a stuffed zero.
  size_t i = 2;
  while (i + 1 < size) {
    if (data[i] != kMarker) {
      ++i;
      continue;
    }
    const unsigned char marker = data[i + 1];
    if (marker == kMarker) {
      ++i;  // fill byte
      continue;
    }
    if (MarkerHasNoLength(marker)) {
      i += 2;
      continue;
    }
    if (marker == kEndOfImage) break;
    const long length = (static_cast<long>(ByteAt(data, size, i + 2)) << 8) | ByteAt(data, size, i + 3);
    if (marker == kDefineHuffmanTables && !TablesFit(data, size, i + 4, length - 2)) return false;
    if (length < 2) {
      i += 2;
      continue;
    }
    i += 2 + static_cast<size_t>(length);
  }
  return true;
}

}  // namespace skv::d3dx
