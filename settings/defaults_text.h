// The defaults text (key = value; lines carried as a resource) and the default settings record
// built from it once at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "report/reporter.h"
#include "settings/saver_settings.h"

namespace skv {

struct DefaultsTable {
  static constexpr std::size_t kCapacity = 100;
  struct Pair {
    std::string key;  // keeps its case
    std::string value;
  };
  Pair pairs[kCapacity];
  std::size_t count = 0;
  // Where a bad line or a missing key is reported; the host sets it before loading the text.
  Reporter reporter;
};

// Parses the text: lines end at a carriage return (one CR and one LF after it are skipped); every
// byte that is 32 or less as a signed char is dropped (blanks, tabs, controls, bytes >= 128); the
// line is cut at the first ';'. A non-empty line without '=' is reported and stored as its own key
// and value. Pairs beyond the table's capacity are dropped.
void LoadDefaultsText(std::span<const std::uint8_t> text, DefaultsTable& table);

// Case-insensitive (ASCII) lookup, first match in file order. A missing key is reported with the
// lower-cased key as caption and yields an empty value.
std::string LookupDefault(const DefaultsTable& table, const char* key);

// "true" -> 1, "false" -> 0 (case-sensitive), anything else as atoi reads it.
std::int32_t DefaultFlagOrInt(const DefaultsTable& table, const char* key);

struct DefaultSettings {
  SaverSettings settings;
  std::string webSiteUrl;
};

DefaultSettings BuildDefaultSettings(const DefaultsTable& table);

}  // namespace skv
