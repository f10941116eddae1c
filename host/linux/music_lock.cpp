#include "host/linux/music_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace skv {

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
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime ? runtime : "/tmp";
  return folder + "/skarnvale-music-" + std::to_string(getuid()) + "-" + key + ".lock";
}

bool MusicLock::TryAcquire(const std::string& displayName) {
  if (fd_ >= 0) return true;
  const int fd = open(PathFor(displayName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock file possible: rather two players than none
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace skv
