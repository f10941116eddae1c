#include "host/linux/music_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace skv {

namespace {

// A folder nobody else can write into, so nobody else can put a link or a file of their own
// where the lock is opened: $XDG_RUNTIME_DIR, else our own folder in /tmp (made for this user,
// mode 0700, and checked to be a real folder of this user's that only they can write in). Empty
// when neither can be had.
std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  const std::string folder = "/tmp/skarnvale-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);  // fails harmlessly when it is there already
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return {};
  return folder;
}

}  // namespace

MusicLock::~MusicLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

std::string MusicLock::PathFor(const std::string& displayName) {
  // ":0.1" and ":0" are screens of one display; keep "host:N" and drop ".screen".
  std::string display = displayName;
  const std::size_t colon = display.rfind(':');
  const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
  if (colon != std::string::npos && dot != std::string::npos) display.resize(dot);
  std::string key;
  for (char c : display) key += (c == '/' ? '_' : c);
  const std::string folder = LockFolder();
  if (folder.empty()) return {};
  return folder + "/skarnvale-music-" + std::to_string(getuid()) + "-" + key + ".lock";
}

bool MusicLock::TryAcquire(const std::string& displayName) {
  if (fd_ >= 0) return true;
  const std::string path = PathFor(displayName);
  if (path.empty()) return true;  // no safe place for a lock: rather two players than none
  // Never through a link, and only a plain file of this user's.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace skv
