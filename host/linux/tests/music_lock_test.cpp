// The lock that lets one of XScreenSaver's per-screen processes play the music: one holder per
// display, in a folder only this user can write in, never taken through a link.
#include "host/linux/music_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace skv {

namespace {

// Sets or clears $XDG_RUNTIME_DIR for one test, putting the old value back.
class RuntimeDir {
 public:
  explicit RuntimeDir(const char* value) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) old_ = old;
    had_ = old != nullptr;
    if (value)
      setenv("XDG_RUNTIME_DIR", value, 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  ~RuntimeDir() {
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  std::string old_;
  bool had_ = false;
};

std::string FreshFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("skv_music_lock_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

TEST(MusicLockTest, OneHolderPerDisplayNotPerScreen) {
  const std::string folder = FreshFolder();
  RuntimeDir runtime(folder.c_str());
  EXPECT_EQ(MusicLock::PathFor(":0.1"), MusicLock::PathFor(":0"));
  EXPECT_NE(MusicLock::PathFor(":0"), MusicLock::PathFor(":1"));
  MusicLock first, second, otherDisplay;
  EXPECT_TRUE(first.TryAcquire(":0.0"));
  EXPECT_FALSE(second.TryAcquire(":0.1"));
  EXPECT_TRUE(otherDisplay.TryAcquire(":1"));
  std::filesystem::remove_all(folder);
}

// Without $XDG_RUNTIME_DIR the lock lives in a folder of this user's own under /tmp, which only
// they can write in.
TEST(MusicLockTest, WithoutRuntimeDirAFolderOfTheUsersOwn) {
  RuntimeDir runtime(nullptr);
  const std::string path = MusicLock::PathFor(":7");
  ASSERT_FALSE(path.empty());
  const std::string folder = std::filesystem::path(path).parent_path().string();
  EXPECT_EQ(folder, "/tmp/skarnvale-" + std::to_string(getuid()));
  struct stat info;
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, getuid());
  EXPECT_EQ(info.st_mode & 077, 0u);
}

// A link where the lock file goes is not followed: the file it names is neither made nor locked.
TEST(MusicLockTest, LinkAtTheLockPathIsNotFollowed) {
  const std::string folder = FreshFolder();
  RuntimeDir runtime(folder.c_str());
  const std::string victim = folder + "/victim";
  ASSERT_EQ(symlink(victim.c_str(), MusicLock::PathFor(":3").c_str()), 0);
  MusicLock lock;
  EXPECT_TRUE(lock.TryAcquire(":3"));  // no lock to be had: this screen plays
  EXPECT_FALSE(std::filesystem::exists(victim));
  std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace skv
