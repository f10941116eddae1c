/*
 * Loads, shrinks, compares and stores RGB pictures for tests that hold rendering against reference
 * PNGs. CheckAgainstReference drives the rest: it halves the picture if the tolerance asks for it,
 * loads the reference, has ComparePictures measure the difference and WithinTolerance judge it. A
 * mismatch then either replaces the reference or leaves pictures in the output folder. The outcome
 * is a message that is empty on a match, so a test can expect an empty string and show anything
 * else.
 */
#include "tests/pictures/picture_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace skv {

#pragma GCC diagnostic pop

#ifndef SKV_REFERENCE_DIR
#error "SKV_REFERENCE_DIR names the folder of the reference pictures"
#endif
#ifndef SKV_PICTURE_OUT_DIR
#error "SKV_PICTURE_OUT_DIR names the folder for mismatching pictures"
#endif

bool LoadPicture(const std::string& path, Picture& picture) {
  int w = 0, h = 0, n = 0;
  // The final 3 makes stb_image convert grey or alpha images to RGB, so n, the channel count in
  // the file, is not used. On failure the caller's picture stays as it was.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!pixels) return false;
  picture.width = w;
  picture.height = h;
  picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  stbi_image_free(pixels);
  return true;
}

bool SavePicture(const std::string& path, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  // The last argument is the row stride in bytes: rows are packed with no padding.
  return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}

Picture HalfSize(const Picture& picture) {
  Picture half;
  half.width = picture.width / 2;
  half.height = picture.height / 2;
  half.rgb.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * 3);
  // Taken from the full width, so that an odd last column is stepped over: a row of 5 pixels is 15
  // bytes, of which the 2 output pixels read the first 12.
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < half.height; ++y) {
    const std::uint8_t* top = picture.rgb.data() + static_cast<std::size_t>(2 * y) * stride;
    const std::uint8_t* bottom = top + stride;
    std::uint8_t* out = half.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(half.width) * 3;
    for (int x = 0; x < half.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Output pixel x starts at source pixel 2x, which is byte 6x, and a + 3 is the same
        // channel one pixel to the right. For x = 1 and c = 1 this sums bytes 7 and 10 of both
        // rows.
        const std::size_t a = static_cast<std::size_t>(6 * x + c);
        const int sum = top[a] + top[a + 3] + bottom[a] + bottom[a + 3];
        // Adding 2 before the division rounds to nearest: a sum of 61 gives 15, a sum of 62 gives
        // 16.
        out[3 * x + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

PictureDifference ComparePictures(const Picture& actual, const Picture& reference, const PictureTolerance& tolerance) {
  PictureDifference d;
  // Pictures without width or height count as a size mismatch even when both are alike, so they
  // never reach the divisions below.
  d.sameSize = actual.width == reference.width && actual.height == reference.height && actual.width > 0 &&
               actual.height > 0 && actual.rgb.size() == reference.rgb.size();
  if (!d.sameSize) return d;
  d.image.width = actual.width;
  d.image.height = actual.height;
  d.image.rgb.resize(actual.rgb.size());
  std::uint64_t errorSum = 0;
  std::size_t far = 0;
  const std::size_t pixels = actual.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels; ++i) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      const std::size_t at = 3 * i + static_cast<std::size_t>(c);
      const int e = std::abs(actual.rgb[at] - reference.rgb[at]);
      errorSum += static_cast<std::uint64_t>(e);
      // The worst channel decides whether a pixel is far off, so one wrong channel is enough and a
      // pixel counts once.
      largest = std::max(largest, e);
      // Amplified four times and capped, so an error of 10 shows as 40 and anything from 64 up
      // shows as 255.
      d.image.rgb[at] = static_cast<std::uint8_t>(std::min(255, e * 4));
    }
    if (largest > tolerance.farError) ++far;
  }
  // The mean is taken over channels but the share over pixels. In a 200 x 200 picture, one pixel
  // off by 90 in one channel adds 90 / 120000 to the mean and 1 / 40000 to the share.
  d.meanError = static_cast<double>(errorSum) / static_cast<double>(actual.rgb.size());
  d.farShare = static_cast<double>(far) / static_cast<double>(pixels);
  return d;
}

// Both limits are inclusive. sameSize has to be tested as well, because after a size mismatch the
// errors still hold their zero defaults and would pass.
bool WithinTolerance(const PictureDifference& difference, const PictureTolerance& tolerance) {
  return difference.sameSize && difference.meanError <= tolerance.meanError &&
         difference.farShare <= tolerance.farShare;
}

namespace {

bool UpdateRequested() {
  const char* value = std::getenv("SKV_UPDATE_REFERENCES");
  return value && std::strcmp(value, "1") == 0;
}

std::string Describe(const PictureDifference& d, const PictureTolerance& t) {
  char text[160];
  // farShare is a fraction and is printed as a percentage, so 0.001 reads 0.10%.
  std::snprintf(text, sizeof text, "mean error %.2f (allowed %.2f), far-off pixels %.2f%% (allowed %.2f%%)",
                d.meanError, t.meanError, 100.0 * d.farShare, 100.0 * t.farShare);
  return text;
}

}  // namespace

std::string CheckAgainstReference(const Picture& fullSize, const std::string& name, const PictureTolerance& tolerance) {
  // References are stored from this same picture, after halving. Changing halfSize for a check
  // that already has a reference therefore shows up as a size mismatch until the reference is
  // stored again.
  const Picture actual = tolerance.halfSize ? HalfSize(fullSize) : fullSize;
  const std::string referencePath = std::string(SKV_REFERENCE_DIR) + "/" + name + ".png";
  Picture reference;
  const bool hasReference = LoadPicture(referencePath, reference);
  const PictureDifference d = hasReference ? ComparePictures(actual, reference, tolerance) : PictureDifference{};
  if (hasReference && WithinTolerance(d, tolerance)) return "";
  // A changed picture fails even while references are being updated: the run that stores a new
  // reference says so, and only the next run, against what was stored, passes.
  if (UpdateRequested()) {
    if (!SavePicture(referencePath, actual)) return "cannot write the reference " + referencePath;
    return "stored a new reference " + referencePath + " (look at it, then run again)";
  }
  const std::string outDir = SKV_PICTURE_OUT_DIR;
  const std::string actualPath = outDir + "/" + name + ".png";
  if (!hasReference) {
    SavePicture(actualPath, actual);
    return "no reference " + referencePath + " (this run's picture: " + actualPath +
           "; look at it, then store it with SKV_UPDATE_REFERENCES=1)";
  }
  SavePicture(actualPath, actual);
  // ComparePictures makes no difference image when the sizes differ, so this case must return
  // before the image is saved below.
  if (!d.sameSize) {
    return name + ": size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
           " differs from the reference's " + std::to_string(reference.width) + "x" + std::to_string(reference.height) +
           " (picture: " + actualPath + ")";
  }
  const std::string diffPath = outDir + "/" + name + "_difference.png";
  SavePicture(diffPath, d.image);
  return name + ": " + Describe(d, tolerance) + "; picture " + actualPath + ", difference " + diffPath;
}

std::string CheckFileAgainstReference(const std::string& path, const std::string& name,
                                      const PictureTolerance& tolerance) {
  Picture picture;
  // An unreadable file gives a message, so it counts as a failure and not as a match.
  if (!LoadPicture(path, picture)) return "cannot read the picture " + path;
  return CheckAgainstReference(picture, name, tolerance);
}

}  // namespace skv
