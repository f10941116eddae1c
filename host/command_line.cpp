/*
 * Walks the line once, left to right: past the program name, to the first '/' or '-', over the
 * switch letter and, for the modes that take a window, on to the first digit.
 */
#include "host/command_line.h"

#include <cstdlib>

namespace skv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedCommandLine ParseCommandLine(const char* line) {
  ParsedCommandLine parsed;
  if (line == nullptr) return parsed;
  const char* p = line;

  // Skip the program name: a quoted name up to its closing quote, else up to the first blank.
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != ' ') ++p;
    if (*p) ++p;
  }

  while (*p && *p != '/' && *p != '-') ++p;
  if (!*p) {
    parsed.rest = p;
    return parsed;  // no switch: configure
  }
  ++p;
  const char letter = *p;
  switch (letter) {
    case 'a':
    case 'A': parsed.mode = RunMode::ChangePassword; break;
    case 'c':
    case 'C': parsed.mode = RunMode::Configure; break;
    case 'p':
    case 'P': parsed.mode = RunMode::Preview; break;
    case 't':
    case 'T': parsed.mode = RunMode::Test; break;
    // Besides /s, an unknown letter lands here, and so does a bare '/' at the end of the line,
    // where letter is the terminator and p must not move past it.
    default: parsed.mode = RunMode::FullScreen; break;
  }
  if (letter) ++p;
  parsed.rest = p;

  if (parsed.mode == RunMode::ChangePassword || parsed.mode == RunMode::Configure || parsed.mode == RunMode::Preview) {
    const char* q = p;
    while (*q && !IsDigit(*q)) ++q;
    // For "/p 1234" or "/c:1234" this gives 1234; without a digit parentWindow stays 0.
    if (*q) parsed.parentWindow = static_cast<std::uintptr_t>(std::strtoul(q, nullptr, 10));
  }
  return parsed;
}

}  // namespace skv
