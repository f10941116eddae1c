// The passwords of the program's media archives. They are settings carried as their own resource
// (CustomData 493, lines of name=password) rather than constants in the code.
#pragma once

namespace skv {

// The password for the named archive ("digits", "media"); empty when the resource has none.
const char* ArchivePassword(const char* name);

}  // namespace skv
