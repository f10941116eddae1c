// A line for the debugger's output: the system debug channel in the Windows build, standard error
// natively.
#pragma once

void DebugMessage(const char* text);
