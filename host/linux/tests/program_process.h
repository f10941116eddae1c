// Runs the built skarnvale as a child process for the tests: arguments, extra environment,
// signals, and waiting with a guard against a hang.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace skv::test {

class ProgramProcess {
 public:
  // With errorFile, the program's standard error goes to that file.
  ProgramProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                 const std::string& errorFile = {});
  ~ProgramProcess();  // kills a process still running
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal);
  // Waits up to guardSeconds; true when the process has ended. exitCode is its code, or -signal
  // when a signal ended it.
  bool Wait(double guardSeconds, int* exitCode, double* seconds = nullptr);

 private:
  pid_t pid_ = -1;
};

// A fresh empty folder under the temporary folder.
std::string FreshFolder(const std::string& name);
bool FileExists(const std::string& path);
// Waits (up to guardSeconds) until the file exists.
bool WaitForFile(const std::string& path, double guardSeconds);
std::string ReadText(const std::string& path);

}  // namespace skv::test
