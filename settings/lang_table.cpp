/*
 * Parses the language text into an array of lines and answers lookups by scanning it. Load must
 * run first: it fills the array and then uses Lookup itself to fetch the title and the About text.
 */
#include "settings/lang_table.h"

namespace skv {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void LangTable::Load(std::span<const std::uint8_t> text) {
  count_ = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string line;
    while (pos < text.size()) {
      const std::uint8_t c = text[pos++];
      if (c == '\n') break;
      if (c != '\r' && c != 0) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line[0] == '#') {
      // Key lines are stored lower-cased between the first and the last character.
      for (std::size_t i = 1; i + 1 < line.size(); ++i) line[i] = AsciiLower(line[i]);
    }
    // Empty lines are kept too, because a value is found by its position right after its key.
    if (count_ < kMaxLines) lines_[count_++] = std::move(line);
  }

  configurationTitle_ = Lookup("screensaver_configuration");
  aboutLines_ = {};
  std::size_t current = 0;
  for (char c : Lookup("about_window_text")) {
    if (c == '%') {
      ++current;
      // The seventh '%' makes current 7, one past the last About line, so filling stops before the
      // write.
      if (current >= kAboutLines) break;
    } else {
      aboutLines_[current].push_back(c);
    }
  }
}

std::string LangTable::Lookup(std::string_view key) const {
  std::string wanted(key);
  for (char& c : wanted) c = AsciiLower(c);
  // The last line is not tried as a key, since no value line follows it.
  for (std::size_t i = 0; i + 1 < count_; ++i) {
    const std::string& line = lines_[i];
    if (line.empty() || line[0] != '#') continue;
    if (line.compare(1, wanted.size(), wanted) != 0) continue;  // also fails when the line is shorter
    const std::size_t diff = line.size() > wanted.size() ? line.size() - wanted.size() : wanted.size() - line.size();
    if (diff <= 2) return lines_[i + 1];
  }
  return {};
}

}  // namespace skv
