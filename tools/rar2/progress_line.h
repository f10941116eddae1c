// A one-line progress display on standard error ("packing  42%  11.3 of 27.0 MB"), redrawn in
// place at most a few times a second, and only when standard error is a terminal: in logs and
// pipes the tool stays quiet.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace skv {

class ProgressLine {
 public:
  ProgressLine(std::string label, std::uint64_t total);
  ~ProgressLine() { Clear(); }
  // Counts `bytes` more as done.
  void Advance(std::uint64_t bytes);
  // Removes the line (before a message, and at the end).
  void Clear();

 private:
  std::string label_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace skv
