// Reference pictures: a rendered picture is compared with a checked-in PNG, by default at half size
// (a 2 x 2 box filter first, so single-pixel rasterisation differences between drivers wash out;
// screenshots of dialogs keep their full size so their text stays readable), within a
// tolerance on the mean error and on the share of pixels that are far off. On a mismatch the
// picture and a difference image are written beside the build for review; with
// SKV_UPDATE_REFERENCES=1 in the environment a picture that differs becomes the new reference
// instead, and the check still fails for that run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace skv {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// The same build on the same packages draws the same bytes; the tolerance leaves room for another
// processor's code paths in the software rasterizer, yet a wrong shadow on a few hundred pixels of
// the half-size picture fails.
struct PictureTolerance {
  double meanError = 1.0;   // mean absolute error over every channel, 0-255
  int farError = 48;        // a pixel whose largest channel error exceeds this is far off
  double farShare = 0.001;  // share of far-off pixels allowed
  bool halfSize = true;     // compare (and store) at half size
};

struct PictureDifference {
  bool sameSize = false;
  double meanError = 0.0;
  double farShare = 0.0;
  Picture image;  // per-pixel absolute error, amplified for viewing
};

bool LoadPicture(const std::string& path, Picture& picture);
bool SavePicture(const std::string& path, const Picture& picture);
// Halves both sides with a 2 x 2 box filter (an odd last row or column is dropped).
Picture HalfSize(const Picture& picture);
PictureDifference ComparePictures(const Picture& actual, const Picture& reference, const PictureTolerance& tolerance);
bool WithinTolerance(const PictureDifference& difference, const PictureTolerance& tolerance);

// Compares a full-size picture with the reference <name>.png (halved first when the tolerance says so). Returns an
// empty string when it matches, otherwise what went wrong and where to look (or that it was stored as the new
// reference).
std::string CheckAgainstReference(const Picture& fullSize, const std::string& name,
                                  const PictureTolerance& tolerance = {});
// The same for a PNG file on disk.
std::string CheckFileAgainstReference(const std::string& path, const std::string& name,
                                      const PictureTolerance& tolerance = {});

}  // namespace skv
