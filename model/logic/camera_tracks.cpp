// EVD loading and arc-length measurement.
#include <cstdlib>
#include <cstring>

#include "formats/byte_reader.h"
#include "model/logic/camera_tracks.h"
#include "model/logic/file_block.h"
#include "model/logic/record_fields.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

constexpr std::uint64_t kMinKeyBytes = kEvdMinKeyBytes;

// Walks the file; with a set, stores what it reads. Returns false on anything that does not fit
// the block or the fixed tables.
bool ReadTracks(ByteReader& r, CameraTrackSet* set) {
  // With a null set this is a dry run that takes the same path through the bytes and stores
  // nothing, so LoadTracks can refuse a bad file before the set is touched.
  const std::uint32_t count = r.U32();
  if (!r.ok() || count > static_cast<std::uint32_t>(kMaxCameraTracks)) return false;
  for (std::uint32_t t = 0; t < count; ++t) {
    // Just the low 16 bits count: 0x00010004 is read as 4 keys.
    const std::uint16_t keyCount = static_cast<std::uint16_t>(r.U32() & 0xFFFF);
    const bool flagA = r.U8() == 1;
    const bool flagB = r.U8() == 1;
    if (keyCount > kMaxTrackKeys || !r.Fits(keyCount, kMinKeyBytes)) return false;
    CameraTrack* track = set ? &set->tracks[t] : nullptr;
    if (track) {
      track->keyCount = keyCount;
      track->flagA = flagA;
      track->flagB = flagB;
    }
    for (std::uint16_t k = 0; k < keyCount; ++k) {
      CameraKey key{};
      key.position = ReadVec3(r);
      key.hasTarget = r.U8() == 1;
      if (key.hasTarget) {
        key.target = ReadVec3(r);
      }
      key.speed = r.F32();
      key.pause = r.F32();
      if (track) track->keys[k] = key;
    }
    if (!r.ok()) return false;
    // BuildTrack measures whichever track currentTrack names, so it is pointed at the track just
    // filled; LoadTracks puts it back to 0 afterwards.
    if (set) {
      set->currentTrack = static_cast<std::int32_t>(t);
      set->BuildTrack();
    }
  }
  if (set) set->trackCount = static_cast<std::int32_t>(count);
  return true;
}

}  // namespace

CameraTrackSet::CameraTrackSet() : tracks{}, eye{} { eye.x = eye.y = eye.z = 0.0f; }

D3DXVECTOR3 TrackPoint(const CameraTrack& track, int s, float u) {
  D3DXVECTOR3 p[4];
  for (int i = 0; i < 4; ++i) p[i] = track.keys[3 * s + i].position;
  return BezierPoint(u, p);
}

HRESULT CameraTrackSet::LoadTracks(const char* path, const void* block, std::size_t size) {
  void* owned = nullptr;
  if (!block) {
    if (!ReadFileBlock(path, &owned, &size)) return E_FAIL;
    block = owned;
  }
  ByteReader check(block, size);
  bool ok = ReadTracks(check, nullptr);
  // The second pass reads the same bytes the first one accepted, so its result needs no test.
  if (ok) {
    ByteReader build(block, size);
    ReadTracks(build, this);
    currentTrack = 0;
  }
  // Still null when the caller supplied the block, and free does nothing on null.
  std::free(owned);
  return ok ? S_OK : E_FAIL;
}

void CameraTrackSet::BuildTrack() {
  if (currentTrack < 0 || currentTrack >= kMaxCameraTracks) return;
  CameraTrack& track = tracks[currentTrack];
  if (track.keyCount < 2) {
    track.segmentCount = 0;
    return;
  }
  // Neighbouring segments share a key: 7 keys give 2 segments, keys 0 to 3 and 3 to 6. With 8 or 9
  // keys the last one or two lie in no segment.
  track.segmentCount = (track.keyCount - 1) / 3;
  for (int s = 0; s < track.segmentCount; ++s) {
    float length = 0.0f;
    D3DXVECTOR3 prev = TrackPoint(track, s, 1.0f);
    for (int i = 1; i <= kTrackChords; ++i) {
      const D3DXVECTOR3 cur = TrackPoint(track, s, 1.0f - static_cast<float>(i) / kTrackChords);
      length += VecLength(VecSub(cur, prev));
      prev = cur;
    }
    track.segmentLength[s] = length;
  }
}

// Loading does not clear slots beyond the new count, so the test against trackCount hides tracks
// left over from an earlier, longer file.
bool CameraTrackSet::HasSegments(int t) const { return t >= 0 && t < trackCount && tracks[t].segmentCount > 0; }

}  // namespace skv
