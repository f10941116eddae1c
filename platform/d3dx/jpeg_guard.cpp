// Walks the JPEG marker segments in the order the decoder reads them and checks each one it would
// act on. Between segments the walk steps over coded pixel data byte by byte: a marker there starts
// at a 0xFF that is neither a stuffed zero, a restart marker nor a fill byte, which is also where
// the decoder stops reading the data (it fails on any other 0xFF pair it stops at).
#include "platform/d3dx/jpeg_guard.h"

#include <array>
#include <cstdint>

namespace skv::d3dx {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kBaselineFrame = 0xC0;
constexpr unsigned char kExtendedFrame = 0xC1;
constexpr unsigned char kProgressiveFrame = 0xC2;
constexpr unsigned char kHuffmanTables = 0xC4;
constexpr unsigned char kQuantisationTables = 0xDB;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kRestartInterval = 0xDD;
constexpr unsigned char kNumberOfLines = 0xDC;
constexpr unsigned char kComment = 0xFE;
constexpr int kTableSlots = 4;
constexpr int kMaxComponents = 4;

struct Segment {
  const unsigned char* body;
  size_t length;  // bytes after the length field
};

struct Component {
  unsigned char id = 0;
  unsigned char quantTable = 0;
};

// What the segments so far have set up.
struct DecoderTables {
  bool frameSeen = false;
  bool progressive = false;
  int componentCount = 0;
  std::array<Component, kMaxComponents> components{};
  std::array<bool, kTableSlots> dcDefined{}, acDefined{}, quantDefined{};
};

bool IsRestart(unsigned char marker) { return marker >= 0xD0 && marker <= 0xD7; }

// One or more tables, each a class/slot byte, 16 code counts and the symbols. The counts must
// describe a prefix code (no length holds more codes than are left for it) of at most 256
// symbols, and the tables must fill the segment exactly.
bool ReadHuffmanTables(Segment s, DecoderTables& t) {
  size_t at = 0;
  while (at < s.length) {
    if (s.length - at < 17) return false;
    const unsigned char classSlot = s.body[at];
    const int tableClass = classSlot >> 4, slot = classSlot & 15;
    if (tableClass > 1 || slot >= kTableSlots) return false;
    std::uint32_t codes = 0, symbols = 0;
    for (int bits = 1; bits <= 16; ++bits) {
      const unsigned char count = s.body[at + static_cast<size_t>(bits)];
      codes += count;
      symbols += count;
      if (codes > (1u << bits)) return false;
      codes <<= 1;
    }
    if (symbols > 256 || s.length - at - 17 < symbols) return false;
    at += 17 + symbols;
    (tableClass == 0 ? t.dcDefined : t.acDefined)[static_cast<size_t>(slot)] = true;
  }
  return true;
}

// One or more tables of 64 values, 8 or 16 bits each, filling the segment exactly.
bool ReadQuantisationTables(Segment s, DecoderTables& t) {
  size_t at = 0;
  while (at < s.length) {
    const int precision = s.body[at] >> 4, slot = s.body[at] & 15;
    if (precision > 1 || slot >= kTableSlots) return false;
    const size_t bytes = 1 + 64 * static_cast<size_t>(precision + 1);
    if (s.length - at < bytes) return false;
    at += bytes;
    t.quantDefined[static_cast<size_t>(slot)] = true;
  }
  return true;
}

bool ReadFrameHeader(Segment s, unsigned char marker, DecoderTables& t) {
  if (t.frameSeen || s.length < 6) return false;
  const int precision = s.body[0];
  const int height = s.body[1] << 8 | s.body[2], width = s.body[3] << 8 | s.body[4];
  const int count = s.body[5];
  if (precision != 8 || height == 0 || width == 0) return false;
  if (count != 1 && count != 3 && count != 4) return false;
  if (s.length != 6 + 3 * static_cast<size_t>(count)) return false;
  for (int c = 0; c < count; ++c) {
    const unsigned char* p = s.body + 6 + 3 * c;
    const int h = p[1] >> 4, v = p[1] & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4 || p[2] >= kTableSlots) return false;
    t.components[static_cast<size_t>(c)] = {p[0], p[2]};
  }
  t.frameSeen = true;
  t.progressive = marker == kProgressiveFrame;
  t.componentCount = count;
  return true;
}

// A scan header: its components must be the frame's, and every table the decoder will use for
// them must be defined by now.
bool ReadScanHeader(Segment s, const DecoderTables& t) {
  if (!t.frameSeen || s.length < 1) return false;
  const int count = s.body[0];
  if (count < 1 || count > t.componentCount || s.length != 4 + 2 * static_cast<size_t>(count)) return false;
  const unsigned char* tail = s.body + 1 + 2 * count;
  const int spectralStart = tail[0], spectralEnd = tail[1], high = tail[2] >> 4, low = tail[2] & 15;
  if (t.progressive) {
    if (spectralStart > spectralEnd || spectralEnd > 63 || high > 13 || low > 13) return false;
  } else if (spectralStart != 0 || high != 0 || low != 0) {
    return false;
  }
  // A progressive scan reads DC codes on its first pass over the DC coefficients (an interleaved
  // scan always decodes as DC), AC codes when it holds AC coefficients; a sequential scan both.
  const bool usesDc = !t.progressive || (high == 0 && (spectralStart == 0 || count > 1));
  const bool usesAc = !t.progressive || spectralStart > 0;
  for (int c = 0; c < count; ++c) {
    const unsigned char id = s.body[1 + 2 * c], tables = s.body[2 + 2 * c];
    int which = 0;
    while (which < t.componentCount && t.components[static_cast<size_t>(which)].id != id) ++which;
    if (which == t.componentCount) return false;
    const int dc = tables >> 4, ac = tables & 15;
    if (dc >= kTableSlots || ac >= kTableSlots) return false;
    if (usesDc && !t.dcDefined[static_cast<size_t>(dc)]) return false;
    if (usesAc && !t.acDefined[static_cast<size_t>(ac)]) return false;
  }
  // Every component is dequantised, whether or not a scan holds it.
  for (int c = 0; c < t.componentCount; ++c)
    if (!t.quantDefined[t.components[static_cast<size_t>(c)].quantTable]) return false;
  return true;
}

bool ReadSegment(unsigned char marker, Segment s, DecoderTables& t) {
  switch (marker) {
    case kHuffmanTables: return ReadHuffmanTables(s, t);
    case kQuantisationTables: return ReadQuantisationTables(s, t);
    case kBaselineFrame:
    case kExtendedFrame:
    case kProgressiveFrame: return ReadFrameHeader(s, marker, t);
    case kStartOfScan: return ReadScanHeader(s, t);
    case kRestartInterval:
    case kNumberOfLines: return s.length == 2;
    default: return (marker >= 0xE0 && marker <= 0xEF) || marker == kComment;  // skipped whole
  }
}

}  // namespace

bool JpegStructureSound(const unsigned char* data, size_t size) {
  // The decoder takes any run of 0xFF before the start-of-image code as fill.
  size_t i = 0;
  if (size < 2 || data[0] != kMarker) return true;
  while (i < size && data[i] == kMarker) ++i;
  if (i == size || data[i] != kStartOfImage) return true;
  ++i;
  DecoderTables tables;
  while (i + 1 < size) {
    if (data[i] != kMarker) {
      ++i;  // coded pixel data, or padding the decoder skips as well
      continue;
    }
    const unsigned char marker = data[i + 1];
    if (marker == kMarker) {
      ++i;  // fill byte
      continue;
    }
    if (marker == 0x00 || IsRestart(marker)) {
      i += 2;  // a stuffed zero or a restart inside coded data
      continue;
    }
    if (marker == kEndOfImage) return tables.frameSeen;
    if (i + 4 > size) return false;  // cut inside a marker segment's length
    const size_t length = static_cast<size_t>(data[i + 2]) << 8 | data[i + 3];
    if (length < 2 || i + 2 + length > size) return false;
    if (!ReadSegment(marker, {data + i + 4, length - 2}, tables)) return false;
    i += 2 + length;
  }
  return true;
}

}  // namespace skv::d3dx
