/*
 * Stores a buffer under a path by one of two routes, chosen by what stat finds there. An existing
 * target that is not a regular file is opened and written in place; otherwise the bytes go to a
 * temporary sibling that is renamed over the target. Both routes share one write loop, whose errno
 * result becomes the caller's message.
 */
#include "tools/rar2/file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skv {

namespace fs = std::filesystem;

namespace {

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Writes everything to an open descriptor and closes it; errno of the first failure, or 0.
int WriteAndClose(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  int err = 0;
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      // A signal arrived before any byte was taken, so the same call is repeated.
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    // write may accept fewer bytes than asked for; the loop goes on with the rest.
    p += n;
    size -= std::size_t(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;  // some file systems report a full disk here
  return err;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const int err = fd < 0 ? errno : WriteAndClose(fd, data, size);
    if (err) error = Reason("cannot write " + path, err);
    return err == 0;
  }
  const fs::path target(path);
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // For process 123, out.rar becomes .out.rar.123.part.
  const std::string temp =
      (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".part")).string();
  // O_EXCL makes the open fail when the temporary name is already taken, instead of truncating
  // that file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = Reason("cannot write " + path, errno);
    return false;
  }
  int err = WriteAndClose(fd, data, size);
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    error = Reason("cannot write " + path, err);
    return false;
  }
  return true;
}

}  // namespace skv
