// Progress lines at the host's checkpoints. The master switch is off in the shipped saver, so
// normally nothing is written; with it on, each line is flushed as it is written.
#pragma once
#include <fstream>

namespace skv {

class RunLog {
 public:
  bool enabled = true;  // overwritten with the application's log switch before Open

  // Creates or truncates the file and writes "Log started" and an empty line.
  void Open(const char* fileName);
  void Write(const char* text);
  // Writes an empty line and "Log finished", then closes the file.
  void Close();
  bool IsOpen() const { return open_; }

 private:
  std::ofstream stream_;
  bool open_ = false;
};

}  // namespace skv
