// The version resource of the built skarnvale.scr, read as the file's properties read it
// (GetFileVersionInfo): the project's version in the fixed part and in the texts, and the names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/windows/tests/saver_process.h"
#include "platform/win32.h"

namespace skv {
namespace {

// Loads the version block of the built skarnvale.scr afresh for each test, so the tests check the
// file on disk and not the running test program. SetUp fills the buffer, and the tests then query
// it either directly for the fixed part or through Text for the strings.
class VersionResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = test::BinFolder() + "\\skarnvale.scr";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    // A fatal failure in SetUp keeps the test body from running, so no query meets an empty block.
    ASSERT_GT(size, 0u) << "no version resource in " << path;
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block_.data()));
  }

  // A text of the first translation the resource lists; empty when there is none.
  std::string Text(const char* name) {
    struct Translation {
      WORD language;
      WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    // The length check comes before translations[0] is read, since a shorter value would not hold
    // one whole pair.
    if (!VerQueryValueA(block_.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation)) {
      return {};
    }
    char query[96];
    // String tables are keyed by language and code page as eight hex digits: 0x0409 and 0x04b0
    // give "040904b0".
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translations[0].language,
                  translations[0].codePage, name);
    char* text = nullptr;
    if (!VerQueryValueA(block_.data(), query, reinterpret_cast<void**>(&text), &length) || !text) return {};
    return text;
  }

  // VerQueryValueA returns pointers into this buffer, so it must stay unchanged while they are in
  // use; Text returns a copy.
  std::vector<char> block_;
};

TEST_F(VersionResourceTest, FixedPartCarriesTheProjectVersion) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Major sits in the upper word and minor in the lower: 1.2 gives 0x00010002.
  const DWORD high = (DWORD{SKV_EXPECTED_MAJOR} << 16) | SKV_EXPECTED_MINOR;
  // The lower word stays zero, so a nonzero fourth version number fails the test.
  const DWORD low = DWORD{SKV_EXPECTED_PATCH} << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionResourceTest, TextsNameTheProductAndItsVersion) {
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"FileVersion", SKV_EXPECTED_VERSION},   {"ProductVersion", SKV_EXPECTED_VERSION},
      {"ProductName", SKV_EXPECTED_PRODUCT},   {"FileDescription", std::string(SKV_EXPECTED_PRODUCT) + " screen saver"},
      {"CompanyName", SKV_EXPECTED_PUBLISHER}, {"LegalCopyright", SKV_EXPECTED_COPYRIGHT},
      {"OriginalFilename", "skarnvale.scr"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace skv
