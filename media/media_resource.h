// Native stand-in for the executable's "MediaData" resources: memory blocks registered by
// number, so that OpenMediaResource finds them the same way the Windows build does.
#pragma once
#include <cstdint>

namespace skv {

#if !defined(_WIN32)
// Registers (or replaces) resource `number`; the memory must outlive every archive opened on it.
// A null `data` removes the registration.
void RegisterMediaResource(int number, const void* data, std::uint32_t size);
#endif

}  // namespace skv
