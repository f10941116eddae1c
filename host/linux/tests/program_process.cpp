/*
 * Starts the program under test as a child process, then polls for its end or for files against a
 * steady clock. pid_ is positive while there is a child to signal or reap. Wait resets it to -1
 * after reaping, so later calls and the destructor cannot hit a process that has since been given
 * the same id.
 */
#include "host/linux/tests/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace skv::test {

namespace {
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
}  // namespace

ProgramProcess::ProgramProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                               const std::string& errorFile) {
  pid_ = fork();
  // The parent leaves here with the child's id, or -1 if the fork failed; the rest runs in the
  // child only.
  if (pid_ != 0) return;
  if (!errorFile.empty()) {
    const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
  }
  // putenv keeps the pointer instead of copying, so the strings must stay alive until execv.
  for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> argv;
  const std::string program = SKV_PROGRAM;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffered output inherited
  // from the test process; Wait then reports 127.
  _exit(127);
}

ProgramProcess::~ProgramProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Reaps the killed child so that no zombie remains.
    waitpid(pid_, nullptr, 0);
  }
}

void ProgramProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

bool ProgramProcess::Wait(double guardSeconds, int* exitCode, double* seconds) {
  const Clock::time_point start = Clock::now();
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      if (seconds) *seconds = SecondsSince(start);
      return true;
    }
    // Giving up leaves the child running and pid_ set, so Wait can be called again.
    if (SecondsSince(start) > guardSeconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string FreshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The file may still be being written when this returns true.
bool WaitForFile(const std::string& path, double guardSeconds) {
  const Clock::time_point start = Clock::now();
  while (!FileExists(path)) {
    if (SecondsSince(start) > guardSeconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace skv::test
