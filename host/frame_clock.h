// Frame timing from the system's 32-bit millisecond tick (timeGetTime), kept as a 64-bit count so
// that frame steps stay exact however long the machine has been up, and so that the 49.7-day wrap
// of the 32-bit reading is just another millisecond step.
#pragma once
#include <cstdint>

namespace skv {

class TickExtender {
 public:
  // Turns successive 32-bit readings into a monotonic 64-bit count. Readings must come at least
  // once per wrap period (every frame does).
  std::uint64_t Extend(std::uint32_t reading) {
    if (!started_) {
      started_ = true;
      total_ = reading;
    } else {
      total_ += static_cast<std::uint32_t>(reading - last_);  // modular difference across a wrap
    }
    last_ = reading;
    return total_;
  }

 private:
  bool started_ = false;
  std::uint32_t last_ = 0;
  std::uint64_t total_ = 0;
};

class FrameClock {
 public:
  void Restart(std::uint64_t tick) { last_ = tick; }
  // Milliseconds since the previous reading (never negative), and remembers this reading.
  float Advance(std::uint64_t tick) {
    const std::int64_t elapsed = static_cast<std::int64_t>(tick - last_);
    last_ = tick;
    return elapsed > 0 ? static_cast<float>(elapsed) : 0.0f;
  }

 private:
  std::uint64_t last_ = 0;
};

}  // namespace skv
