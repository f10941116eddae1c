/*
 * Looks up single fields of /proc/self/status by name and trims the malloc heap on request.
 */
#include "host/linux/process_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace skv {

namespace {

std::int64_t StatusFieldKb(const char* field) {
  // The colon keeps a name from matching a longer field that starts the same.
  const std::string name = std::string(field) + ":";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name, 0) == 0) return std::strtoll(line.c_str() + name.size(), nullptr, 10);
  }
  return -1;
}

}  // namespace

std::int64_t PeakResidentKb() { return StatusFieldKb("VmHWM"); }

std::int64_t ResidentKb() { return StatusFieldKb("VmRSS"); }

void ReturnFreedHeapPages() { malloc_trim(0); }

}  // namespace skv
