// The localized text table: '#key#' lines each followed by their value line, carried as a resource
// in the Windows-1252 code page. Loaded once at start-up; answers case-insensitive lookups.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace skv {

class LangTable {
 public:
  static constexpr std::size_t kMaxLines = 200;
  static constexpr std::size_t kAboutLines = 7;

  // Reads the text (lines beyond the capacity are dropped) and fetches the configuration title
  // and the About lines.
  void Load(std::span<const std::uint8_t> text);

  // The value line after the first key line that matches; empty when no key matches. The key
  // matches when the line's characters after '#' start with it and the two lengths differ by at
  // most 2 (so "#about#" matches "about" but "#visit...#" does not match "visit").
  std::string Lookup(std::string_view key) const;

  const std::string& ConfigurationTitle() const { return configurationTitle_; }
  const std::array<std::string, kAboutLines>& AboutLines() const { return aboutLines_; }
  std::size_t LineCount() const { return count_; }

 private:
  std::array<std::string, kMaxLines> lines_;
  std::size_t count_ = 0;
  std::string configurationTitle_;
  std::array<std::string, kAboutLines> aboutLines_;
};

}  // namespace skv
