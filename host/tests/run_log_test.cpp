/*
 * Runs the log against real files in the temporary folder, once switched off and once on, and
 * compares what is left on disk.
 */
#include "host/run_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace skv {

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  // Binary mode keeps line endings as stored, so the comparison sees the exact bytes.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(RunLogTest, SwitchedOffWritesNothing) {
  const auto path = std::filesystem::temp_directory_path() / "skv_runlog_off.txt";
  // A file left by an earlier run would make the final check fail.
  std::filesystem::remove(path);
  RunLog log;
  log.enabled = false;
  log.Open(path.string().c_str());
  log.Write("x");
  log.Close();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RunLogTest, SwitchedOnWritesFramedLines) {
  const auto path = std::filesystem::temp_directory_path() / "skv_runlog_on.txt";
  RunLog log;
  log.Write("before open");  // dropped
  log.Open(path.string().c_str());
  log.Write("Create Saver Window complete");
  log.Close();
  log.Write("after close");  // dropped
  // Close writes the last line, so the file is read only after it.
  EXPECT_EQ(ReadAll(path), "Log started\n\nCreate Saver Window complete\n\nLog finished\n");
  std::filesystem::remove(path);
}

}  // namespace

}  // namespace skv
