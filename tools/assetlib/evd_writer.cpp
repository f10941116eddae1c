// Camera track writer: track count, then per track the key count, two flag bytes and the keys.
#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"
#include "tools/assetlib/writer_checks.h"

namespace skv {

namespace {
// The format's limits (formats/evd_format.h) as sizes.
constexpr std::size_t kMaxTracks = kMaxCameraTracks;
constexpr std::size_t kMaxKeys = kMaxTrackKeys;
}  // namespace

bool WriteEvd(const EvdFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error) {
  out.clear();
  WriterErrors err(error);
  if (desc.tracks.size() > kMaxTracks) return err.Fail("more than 50 tracks");
  for (std::size_t t = 0; t < desc.tracks.size(); ++t)
    if (desc.tracks[t].keys.size() > kMaxKeys)
      return err.Fail("track " + std::to_string(t) + " has more than 150 keys");
  ByteWriter w(out);
  w.U32(static_cast<std::uint32_t>(desc.tracks.size()));
  for (const EvdTrackDesc& track : desc.tracks) {
    w.U16(static_cast<std::uint16_t>(track.keys.size()));
    w.U16(track.keyCountHighBits);
    w.U8(track.flagA);
    w.U8(track.flagB);
    for (const EvdKeyDesc& k : track.keys) {
      w.Floats(k.position.data(), 3);
      w.U8(k.hasTarget);
      if (k.hasTarget == 1) w.Floats(k.target.data(), 3);
      w.F32(k.speed);
      w.F32(k.pause);
    }
  }
  return true;
}

}  // namespace skv
