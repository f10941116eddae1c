// The content pack step reports a failed write of an archive instead of claiming success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace skv {

namespace fs = std::filesystem;

TEST(PackStep, FailedArchiveWriteFailsTheStep) {
  const fs::path dir = fs::temp_directory_path() / ("skv_pack_step_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "staging");
  std::ofstream(dir / "staging" / "one.txt") << "some content\n";
  std::ofstream(dir / "staging" / "test.manifest")
      << "media\tData\\one.txt\t" << (dir / "staging" / "one.txt").string() << "\n";
  fs::create_symlink("/dev/full", dir / "media.rar");  // a disk with no room left
  const std::string command = std::string(SKV_PACK_CONTENT) + " '" + dir.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  fs::remove_all(dir);
}

}  // namespace skv
