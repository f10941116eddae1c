// The bytes of a resource of the program's own module (Windows), by number and type name.
// Empty when the resource is missing.
#pragma once
#include <cstdint>
#include <span>

std::span<const std::uint8_t> LoadModuleResource(int number, const char* type);
