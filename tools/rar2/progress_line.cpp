/*
 * Adds up finished bytes and redraws a percentage line, held back by a time limit and a terminal
 * check made once at construction.
 */
#include "tools/rar2/progress_line.h"

#include <cstdio>

#include <unistd.h>

namespace skv {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
}

ProgressLine::ProgressLine(std::string label, std::uint64_t total)
    : label_(std::move(label)), total_(total), enabled_(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Advance(std::uint64_t bytes) {
  done_ += bytes;
  // The bytes are counted even when nothing is drawn; a total of 0 would divide by zero below.
  if (!enabled_ || total_ == 0) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call, and the first after Clear, draws at once because shown_ is false.
  if (shown_ && now - last_ < kRedrawInterval) return;
  last_ = now;
  shown_ = true;
  std::fprintf(stderr, "\r%s %3d%%  %.1f of %.1f MB ", label_.c_str(), int(100.0 * double(done_) / double(total_)),
               double(done_) / 1e6, double(total_) / 1e6);
  std::fflush(stderr);
}

void ProgressLine::Clear() {
  if (!shown_) return;
  // Returns to the first column and erases to the end of the line.
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace skv
