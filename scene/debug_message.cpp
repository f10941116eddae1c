/*
 * Passes the text on unchanged; no line break is added.
 */
#include "scene/debug_message.h"

#if defined(_WIN32)
#include "platform/win32.h"
void DebugMessage(const char* text) { OutputDebugStringA(text); }
#else
#include <cstdio>
void DebugMessage(const char* text) { std::fputs(text, stderr); }
#endif
