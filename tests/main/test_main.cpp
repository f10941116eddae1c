// The main of every GoogleTest program here. A program in which some test skipped (and none
// failed) ends with kSkipExitCode, which CTest's SKIP_RETURN_CODE turns into a listed skip instead of
// a pass; a failure still ends with 1.
#include <gtest/gtest.h>

namespace {

constexpr int kSkipExitCode = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (RUN_ALL_TESTS() != 0) return 1;
  return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkipExitCode : 0;
}
