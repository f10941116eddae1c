// XScreenSaver starts one hack process per screen; every one draws, only one plays the music. The
// first to take an exclusive lock on a file named after the X display (host and display number,
// without the screen) plays; the others stay silent. The kernel drops the lock when its holder
// ends, however it ends, so a later run always finds it free.
#pragma once
#include <string>

namespace skv {

class MusicLock {
 public:
  MusicLock() = default;
  MusicLock(const MusicLock&) = delete;
  MusicLock& operator=(const MusicLock&) = delete;
  ~MusicLock();

  // True when this process now holds the lock for that display.
  bool TryAcquire(const std::string& displayName);

  // The lock file for a display name such as ":0.1" or "host:10.0": in $XDG_RUNTIME_DIR, else in
  // a folder of this user's own under /tmp, with the user id in its name; empty when there is no
  // folder only this user can write in. A link or another user's file there is never locked.
  static std::string PathFor(const std::string& displayName);

 private:
  int fd_ = -1;
};

}  // namespace skv
