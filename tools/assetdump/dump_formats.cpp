/*
 * Turns the binary asset formats into indented text for reading. The dump functions follow one
 * pattern: the block is parsed first, a failure writes one message to err and returns false with
 * nothing sent to out, and on success the decoded structure is printed part by part. They share no
 * state, and the streams stay open for the caller to close.
 */
#include "tools/assetdump/dump_formats.h"

#include <memory>
#include <string>

#include "model/logic/camera_tracks.h"
#include "model/logic/emd_model.h"
#include "model/logic/esa_clip.h"
#include "model/logic/visibility_sets.h"
#include "formats/orcs_format.h"
#include "model/scene_map.h"

namespace skv {

namespace {

// Ends without a line break, because callers place vectors in the middle of a line.
void PrintVec(std::FILE* out, const D3DXVECTOR3& v) { std::fprintf(out, "(%g, %g, %g)", v.x, v.y, v.z); }

// Reads the first character, so s must not be null; an empty name prints as (none).
const char* OrNone(const char* s) { return s[0] ? s : "(none)"; }

}  // namespace

bool DumpEmd(const void* data, std::size_t size, std::FILE* out, std::FILE* err) {
  auto mesh = std::make_unique<EmdModel>();
  EmdParseError error;
  if (FAILED(ParseEmd(data, size, *mesh, &error))) {
    std::fprintf(err, "EMD: %s (at byte %zu)\n", error.what, error.offset);
    return false;
  }
  std::fprintf(out, "EMD mesh: %u materials, %d bones, %d objects\n", mesh->materialCount, mesh->boneCount,
               mesh->objectCount);
  for (std::size_t i = 0; i < mesh->materials.size(); ++i) {
    const EmdMaterial& m = mesh->materials[i];
    const D3DCOLORVALUE& a = m.material.Ambient;
    const D3DCOLORVALUE& d = m.material.Diffuse;
    std::fprintf(
        out, "  material %zu: colour map %s, second map %s, wrap %s/%s, ambient (%g, %g, %g), diffuse (%g, %g, %g)\n",
        i, OrNone(m.colourMapFile), OrNone(m.secondMapFile), m.wrapU ? "repeat" : "mirror",
        m.wrapV ? "repeat" : "mirror", a.r, a.g, a.b, d.r, d.g, d.b);
  }
  for (std::size_t i = 0; i < mesh->bones.size(); ++i)
    std::fprintf(out, "  bone %zu: %s, parent %d\n", i, mesh->bones[i].name, mesh->bones[i].parent);
  for (std::size_t i = 0; i < mesh->objects.size(); ++i) {
    const EmdObject& o = mesh->objects[i];
    // The totals are gathered in a pass of their own because the object's line is printed ahead of
    // the lines for its groups.
    int faces = 0, alphaGroups = 0;
    std::size_t skinned = 0;
    for (const EmdFaceGroup& g : o.faceGroups) {
      faces += g.faceCount;
      alphaGroups += g.alphaTextured ? 1 : 0;
    }
    for (const EmdPosition& p : o.positions) skinned += p.influenceCount > 0 ? 1 : 0;
    // Left without a line break, since the box may still follow on the same line.
    std::fprintf(
        out,
        "  object %zu: %s, %zu positions (%zu skinned), %d faces in %zu groups (%d alpha), %d vertices after welding",
        i, o.name, o.positions.size(), skinned, faces, o.faceGroups.size(), alphaGroups, o.vertexCount);
    // Without positions there is nothing to bound, so the box is left out.
    if (!o.positions.empty()) {
      std::fprintf(out, ", box ");
      PrintVec(out, o.boxMin);
      std::fprintf(out, " - ");
      PrintVec(out, o.boxMax);
    }
    std::fprintf(out, "\n");
    for (std::size_t g = 0; g < o.faceGroups.size(); ++g)
      std::fprintf(out, "    group %zu: material %d, %d faces%s\n", g, o.faceGroups[g].materialIndex,
                   o.faceGroups[g].faceCount, o.faceGroups[g].alphaTextured ? ", alpha pass" : "");
  }
  std::fprintf(out, "  bounds ");
  PrintVec(out, mesh->boundsMin);
  std::fprintf(out, " - ");
  PrintVec(out, mesh->boundsMax);
  // Height is the extent along y: bounds from -0.15 to 12 would print 12.15.
  std::fprintf(out, ", height %g\n", mesh->boundsMax.y - mesh->boundsMin.y);
  return true;
}

bool DumpEsa(const void* data, std::size_t size, std::FILE* out, std::FILE* err) {
  // The file does not store its bone count: the key blocks run to the end of the file.
  EsaClip clip;
  EsaParseError error;
  if (!ParseEsa(data, size, kEsaEveryBlock, clip, &error)) {
    // A bone number from 0 up ties the error to that bone's keys. A negative one means it belongs
    // to no bone, and the message then leaves the number out.
    if (error.bone >= 0)
      std::fprintf(err, "ESA: bone %d: %s (at byte %zu)\n", error.bone, error.what, error.offset);
    else
      std::fprintf(err, "ESA: %s (at byte %zu)\n", error.what, error.offset);
    return false;
  }
  std::fprintf(out, "ESA clip: length %d, key interval %d\n", clip.clipLength, clip.keyInterval);
  for (std::size_t b = 0; b < clip.bones.size(); ++b) {
    const EsaBoneKeys& keys = clip.bones[b];
    // front() and back() rely on ParseEsa giving each bone at least one position key. They show
    // the times of the first and last key as stored.
    std::fprintf(out, "  bone %zu: %zu position keys (%d .. %d), %zu rotation keys\n", b, keys.positionKeys.size(),
                 keys.positionKeys.front().time, keys.positionKeys.back().time, keys.rotationKeys.size());
  }
  std::fprintf(out, "  %zu bone blocks\n", clip.bones.size());
  return true;
}

bool DumpEmp(const void* data, std::size_t size, std::FILE* out, std::FILE* err) {
  auto map = std::make_unique<SceneMap>();
  // ParseMap tells no more than success or failure, so the message lists the possible causes
  // together.
  if (!ParseMap(data, size, *map)) {
    std::fprintf(err, "EMP: counts beyond 50 meshes or 200 placements, a mesh index out of range, or a short file\n");
    return false;
  }
  std::fprintf(out, "EMP map: %d meshes, %d placements\n", map->meshCount, map->placementCount);
  for (int i = 0; i < map->meshCount; ++i)
    std::fprintf(out, "  mesh %d: %s%s, animation %s\n", i, map->meshes[i].emdFolder, map->meshes[i].emdName,
                 map->meshes[i].esaName);
  for (int i = 0; i < map->placementCount; ++i) {
    const MapPlacement& p = map->placements[i];
    std::fprintf(out, "  placement %d: mesh %d at ", i, p.mesh);
    PrintVec(out, p.position);
    std::fprintf(out, ", height %g, kind %d, max depth %g, anim speed %g", p.height, p.kind, p.maxDepth, p.animSpeed);
    // A negative track means the placement follows none, so the segment and offset are printed
    // only from track 0 up.
    if (p.track >= 0) {
      std::fprintf(out, ", track %d from segment %d, offset ", p.track, p.startSegment);
      PrintVec(out, p.trackOffset);
      // Only the value 1 counts as keeping the height, whereas any nonzero hidden value marks the
      // placement as hidden.
      std::fprintf(out, "%s", p.keepHeight == 1 ? ", keeps height" : "");
    }
    std::fprintf(out, "%s\n", p.hidden ? ", hidden" : "");
  }
  return true;
}

bool DumpEvs(const void* data, std::size_t size, std::FILE* out, std::FILE* err) {
  VisibilitySets sets;
  if (!sets.Parse(data, size)) {
    std::fprintf(
        err,
        "EVS: wrong magic or version, counts beyond the limits or the block, an unknown view, or bytes past the end\n");
    return false;
  }
  // Indexed by the numeric value of VisibilityView, so the order must follow the enum. If the view
  // count grows without a name being added here, the new entry is a null pointer.
  static const char* const kViews[kVisibilityViewCount] = {"opening view", "track", "close-ups"};
  const std::vector<std::uint16_t>& counts = sets.ObjectCounts();
  int tiles = 0;
  // The sum over all placements is the total that each set's kept count is measured against.
  for (std::uint16_t c : counts) tiles += c;
  std::fprintf(out, "EVS visibility sets: %zu placements, %d tiles, %zu sets, stretches of %g\n", counts.size(), tiles,
               sets.Sets().size(), sets.StretchLength());
  for (const VisibilitySet& set : sets.Sets()) {
    const std::uint8_t* mask = sets.Mask(set);
    std::fprintf(out, "  %s %u", kViews[static_cast<int>(set.view)], set.index);
    // Segment and stretch are printed for track sets alone; the other views show just their index.
    if (set.view == VisibilityView::TrackStretch) std::fprintf(out, " segment %u stretch %u", set.segment, set.stretch);
    int kept = 0;
    // Collects one character a tile, 1 for seen and a dot for not, with a space between
    // placements. With counts of 3 and 2 and only the first and last tile seen, the text is "1..
    // .1" and kept is 2 of 5.
    std::string bits;
    for (std::size_t p = 0; p < counts.size(); ++p) {
      bits += p ? " " : "";
      for (int o = 0; o < counts[p]; ++o) {
        // A set's mask covers all placements, so PlacementBits first finds the part for placement
        // p, and o then counts tiles within that part.
        const bool seen = TileBit(sets.PlacementBits(mask, static_cast<int>(p)), o);
        kept += seen ? 1 : 0;
        bits += seen ? '1' : '.';
      }
    }
    std::fprintf(out, ": %d of %d tiles  %s\n", kept, tiles, bits.c_str());
  }
  return true;
}

bool DumpEvd(const void* data, std::size_t size, std::FILE* out, std::FILE* err) {
  auto set = std::make_unique<CameraTrackSet>();
  if (FAILED(set->LoadTracks(nullptr, data, size))) {
    std::fprintf(err, "EVD: more than 50 tracks, more than 150 keys in a track, or a short file\n");
    return false;
  }
  std::fprintf(out, "EVD tracks: %d\n", set->trackCount);
  for (int t = 0; t < set->trackCount; ++t) {
    const CameraTrack& track = set->tracks[t];
    int targets = 0;
    // Segments meet at every third key (0, 3, 6 and so on), and look-at points are counted on
    // those keys alone.
    for (int k = 0; k < track.keyCount; k += 3) targets += track.keys[k].hasTarget ? 1 : 0;
    std::fprintf(out, "  track %d: %u keys, %d segments, %d look-at points%s%s\n", t, track.keyCount,
                 track.segmentCount, targets, track.flagA ? ", flag A" : "",
                 track.flagB ? ", flag B (not a shot)" : "");
    for (int s = 0; s < track.segmentCount; ++s) {
      // Segment s runs from key 3s to key 3s + 3, so neighbours share a key: 7 keys make 2
      // segments, 0 to 3 and 3 to 6. The indexing needs 3 * segmentCount + 1 keys. The two keys
      // inside a segment are not printed.
      const CameraKey& a = track.keys[3 * s];
      const CameraKey& b = track.keys[3 * s + 3];
      std::fprintf(out, "    segment %d: length %g, from ", s, track.segmentLength[s]);
      PrintVec(out, a.position);
      std::fprintf(out, " to ");
      PrintVec(out, b.position);
      // Speed is shown for both ends, but pause and target come from the starting key. A target on
      // the track's last key is therefore in the count above and on no segment line.
      std::fprintf(out, ", speed %g -> %g, pause %g", a.speed, b.speed, a.pause);
      if (a.hasTarget) {
        std::fprintf(out, ", looks at ");
        PrintVec(out, a.target);
      }
      std::fprintf(out, "\n");
    }
  }
  return true;
}

bool DumpOrcs(const void* data, std::size_t size, std::FILE* out, std::FILE* err) {
  // Read as the saver reads it: the eight blocks from the start, anything after them ignored.
  auto file = std::make_unique<OrcsFile>();
  if (!ReadOrcsFile(data, size, *file)) {
    std::fprintf(err, "Orcs.dat: %zu bytes (the table needs %zu) or a value that is not finite\n", size,
                 kOrcsFileBytes);
    return false;
  }
  std::fprintf(out, "Orcs.dat equipment fits: %d kinds\n", kOrcsKinds);
  // The comparison comes first because the sizes are unsigned and a smaller size would wrap around
  // in the subtraction.
  if (size > kOrcsFileBytes) std::fprintf(out, "  %zu bytes after the table, ignored\n", size - kOrcsFileBytes);
  for (int k = 0; k < kOrcsKinds; ++k) {
    const OrcKindFits& kind = file->kinds[k];
    std::fprintf(out, "  kind %d: weapon bone %u, shield bone %u\n", k, kind.weaponBone, kind.shieldBone);
    for (int w = 0; w < kOrcsWeapons; ++w) {
      // The matrix is laid out in rows of four, of which the first three values are printed:
      // elements 0 to 2, 4 to 6 and 8 to 10. Elements 3, 7 and 11 are left out.
      const EquipmentFit& f = kind.weapons[w];
      std::fprintf(out, "    weapon %d: offset (%g, %g, %g), matrix rows (%g %g %g) (%g %g %g) (%g %g %g)\n", w,
                   f.offset[0], f.offset[1], f.offset[2], f.matrix[0], f.matrix[1], f.matrix[2], f.matrix[4],
                   f.matrix[5], f.matrix[6], f.matrix[8], f.matrix[9], f.matrix[10]);
    }
    for (int s = 0; s < kOrcsShields; ++s) {
      // Same layout and same selection of elements as for the weapons, so a change to one line
      // belongs in the other too.
      const EquipmentFit& f = kind.shields[s];
      std::fprintf(out, "    shield %d: offset (%g, %g, %g), matrix rows (%g %g %g) (%g %g %g) (%g %g %g)\n", s,
                   f.offset[0], f.offset[1], f.offset[2], f.matrix[0], f.matrix[1], f.matrix[2], f.matrix[4],
                   f.matrix[5], f.matrix[6], f.matrix[8], f.matrix[9], f.matrix[10]);
    }
  }
  return true;
}

}  // namespace skv
