// How the libraries below the host speak: a line for the run log, a message for the user, and
// the set-up phase they are working in (for the host's start-up timings).
//
// The host owns the run log and the message boxes; it lends a Reporter with the other services it
// hands down (the texture table, the scene's services, the defaults parser, the music chain).
// Nothing below the host opens a log file, shows a box or writes to a debug channel itself. An
// empty function drops what is sent to it, so tests lend only what they record.
#pragma once
#include <functional>

namespace skv {

enum class MessageIcon { None, Error, Warning };

using LogSink = std::function<void(const char* line)>;
using MessageFunction = std::function<void(const char* text, const char* caption, MessageIcon icon)>;
// A phase name begins a phase inside the current one; null ends the innermost. Names are string
// literals (kept, not copied). Only the device's thread marks phases.
using PhaseFunction = std::function<void(const char* phase)>;

struct Reporter {
  LogSink log;
  MessageFunction message;
  PhaseFunction phase = nullptr;

  void Log(const char* line) const {
    if (log) log(line);
  }
  void Message(const char* text, const char* caption, MessageIcon icon) const {
    if (message) message(text, caption, icon);
  }
  void BeginPhase(const char* name) const {
    if (phase) phase(name);
  }
  void EndPhase() const {
    if (phase) phase(nullptr);
  }
};

// Marks a phase for the length of a scope.
class PhaseScope {
 public:
  PhaseScope(const Reporter& reporter, const char* name) : reporter_(reporter) { reporter_.BeginPhase(name); }
  ~PhaseScope() { reporter_.EndPhase(); }
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;

 private:
  const Reporter& reporter_;
};

}  // namespace skv
