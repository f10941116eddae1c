// A settings store over a map, for tests of the read/write rules and of the dialog.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "settings/settings_store.h"

namespace skv {

class MemoryStore final : public SettingsStore {
 public:
  std::map<std::string, std::uint32_t> values;
  bool failOpen = false;
  int flushes = 0;

  bool Open(bool) override { return !failOpen; }
  bool ReadDword(const char* name, std::uint32_t& value) override {
    auto it = values.find(name);
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  void WriteDword(const char* name, std::uint32_t value) override { values[name] = value; }
  void Flush() override { ++flushes; }
  void Close() override {}
};

}  // namespace skv
