/*
 * Looks up an archive's password in a text resource of name=value lines, parsed into a map on the
 * first call and kept until the process ends, so the returned pointers stay valid.
 */
#include "settings/archive_keys.h"

#include <map>
#include <string>

#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

const char* ArchivePassword(const char* name) {
  static const std::map<std::string, std::string> keys = [] {
    std::map<std::string, std::string> parsed;
    const auto text = LoadModuleResource(IDR_ARCHIVE_KEYS, SKV_RT_CUSTOM);
    std::string line;
    auto finish = [&] {
      const std::size_t eq = line.find('=');
      // Splits at the first '=', so a value may contain more of them; a line without one is
      // skipped, and the last of duplicate names wins.
      if (eq != std::string::npos) parsed[line.substr(0, eq)] = line.substr(eq + 1);
      line.clear();
    };
    for (std::uint8_t c : text) {
      if (c == '\n') {
        finish();
      } else if (c != '\r') {
        line.push_back(static_cast<char>(c));
      }
    }
    // The last line may have no newline to finish it.
    finish();
    return parsed;
  }();
  const auto it = keys.find(name ? name : "");
  return it == keys.end() ? "" : it->second.c_str();
}

}  // namespace skv
