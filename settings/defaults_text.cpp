/*
 * Turns the raw defaults text into key and value pairs, then builds the start-up settings record
 * from them. LoadDefaultsText cuts the bytes into lines and StoreLine splits each one into a pair;
 * BuildDefaultSettings later fetches one key per setting through DefaultFlagOrInt and
 * LookupDefault. The table carries the reporter as well as the pairs, so a reporter has to be in
 * place before loading if messages about bad lines are to reach it.
 */
#include "settings/defaults_text.h"

#include <cstdlib>

namespace skv {

namespace {

// "wrong format of file def_settings.txt" and "parameter not found in file def_settings.txt",
// in the Windows-1251 code page as the boxes show them.
constexpr char kBadLineMessage[] =
    "\xed\xe5\xef\xf0\xe0\xe2\xe8\xeb\xfc\xed\xfb\xe9 \xf4\xee\xf0\xec\xe0\xf2 \xf4\xe0\xe9\xeb\xe0 "
    "def_settings.txt";
constexpr char kMissingKeyMessage[] =
    "\xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed \xef\xe0\xf0\xe0\xec\xe5\xf2\xf0 \xe2 \xf4\xe0\xe9\xeb\xe5 "
    "def_settings.txt";

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void StoreLine(std::string&& line, DefaultsTable& table) {
  // Blank and comment-only lines arrive here empty and must leave before the '=' check, or each
  // would be reported as a bad line. Lines past the capacity go without a message.
  if (line.empty() || table.count >= DefaultsTable::kCapacity) return;
  DefaultsTable::Pair& pair = table.pairs[table.count];
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) {
    table.reporter.Message(kBadLineMessage, "", MessageIcon::None);
    pair.key = line;
    pair.value = std::move(line);
  } else {
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    pair.key = line.substr(0, eq);
    pair.value = line.substr(eq + 1);
  }
  ++table.count;
}

}  // namespace

void LoadDefaultsText(std::span<const std::uint8_t> text, DefaultsTable& table) {
  table.count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string line;
    // Only a carriage return ends a line. A bare line feed is below 33 and gets dropped, so text
    // with line feeds alone would run together into one line.
    while (pos < text.size() && text[pos] != 13) {
      // Byte 0xE9 becomes -23 here and fails the test below just as a blank does; "Music Volume =
      // 75" is stored as "MusicVolume=75".
      const auto c = static_cast<signed char>(text[pos]);
      if (c > 32) line.push_back(static_cast<char>(c));
      ++pos;
    }
    if (pos < text.size()) ++pos;                     // the carriage return
    if (pos < text.size() && text[pos] == 10) ++pos;  // and one line feed after it
    const std::size_t semicolon = line.find(';');
    if (semicolon != std::string::npos) line.resize(semicolon);
    StoreLine(std::move(line), table);
  }
}

std::string LookupDefault(const DefaultsTable& table, const char* key) {
  const std::string wanted = AsciiLower(key);
  for (std::size_t i = 0; i < table.count; ++i) {
    if (AsciiLower(table.pairs[i].key) == wanted) return table.pairs[i].value;
  }
  table.reporter.Message(kMissingKeyMessage, wanted.c_str(), MessageIcon::None);
  return {};
}

std::int32_t DefaultFlagOrInt(const DefaultsTable& table, const char* key) {
  const std::string value = LookupDefault(table, key);
  if (value == "true") return 1;
  if (value == "false") return 0;
  // A missing key arrives as an empty string and so gives 0; "True" gives 0 too, having no digits.
  return std::atoi(value.c_str());
}

DefaultSettings BuildDefaultSettings(const DefaultsTable& table) {
  DefaultSettings d;
  d.webSiteUrl = LookupDefault(table, "main_web_site_url");
  for (SettingId id : kDefaultsBuildOrder) {
    SetSetting(d.settings, id, DefaultFlagOrInt(table, kSettingFields[id].defaultsKey));
  }
  return d;
}

}  // namespace skv
