// How the libraries below the host speak: a line for the run log and a message for the user.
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

struct Reporter {
  LogSink log;
  MessageFunction message;

  void Log(const char* line) const {
    if (log) log(line);
  }
  void Message(const char* text, const char* caption, MessageIcon icon) const {
    if (message) message(text, caption, icon);
  }
};

}  // namespace skv
