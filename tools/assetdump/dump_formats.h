// Readable dumps of the saver's asset files. Each returns false, after printing why to err, when
// the file is malformed.
#pragma once
#include <cstddef>
#include <cstdio>

namespace skv {

bool DumpEmd(const void* data, std::size_t size, std::FILE* out, std::FILE* err);
bool DumpEsa(const void* data, std::size_t size, std::FILE* out, std::FILE* err);
bool DumpEmp(const void* data, std::size_t size, std::FILE* out, std::FILE* err);
bool DumpEvs(const void* data, std::size_t size, std::FILE* out, std::FILE* err);
bool DumpEvd(const void* data, std::size_t size, std::FILE* out, std::FILE* err);
bool DumpOrcs(const void* data, std::size_t size, std::FILE* out, std::FILE* err);

}  // namespace skv
