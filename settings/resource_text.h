// The bytes of a resource of the program's own module, by number and type name. Empty when the
// resource is missing. Natively the program registers the blocks it carries with
// RegisterModuleResource before anything reads them.
#pragma once
#include <cstdint>
#include <span>

namespace skv {

std::span<const std::uint8_t> LoadModuleResource(int number, const char* type);

#if !defined(_WIN32)
// Registers (or replaces) resource `number` of `type`; the memory and the type text must outlive
// every reader.
void RegisterModuleResource(int number, const char* type, std::span<const std::uint8_t> bytes);
#endif

}  // namespace skv
