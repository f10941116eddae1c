/*
 * Writes a line-by-line text log between Open and Close; while disabled or not open, Write and
 * Close do nothing.
 */
#include "host/run_log.h"

#include "host/user_message.h"

namespace skv {

void RunLog::Open(const char* fileName) {
  if (!enabled) return;
  // Cleared first, so a failed reopening leaves later writes ignored.
  open_ = false;
  if (stream_.is_open()) stream_.close();
  stream_.open(fileName, std::ios::out | std::ios::trunc);
  if (!stream_.is_open()) {
    ShowUserMessage("Warning", "Cant create log  file", MessageIcon::None);
    return;
  }
  open_ = true;
  Write("Log started");
  Write("");
}

void RunLog::Write(const char* text) {
  if (!enabled || !open_) return;
  stream_ << text << '\n';
  stream_.flush();
}

void RunLog::Close() {
  if (!enabled || !open_) return;
  Write("");
  Write("Log finished");
  stream_.close();
  open_ = false;
}

}  // namespace skv
