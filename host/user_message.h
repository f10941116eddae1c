// The host's message boxes. The Windows build shows a real box; the native build hands the message
// to a hook (tests record it) or prints it to standard error. The libraries below the host reach
// these only through the Reporter the host lends them (report/reporter.h).
#pragma once
#include "platform/win32.h"
#include "report/reporter.h"

namespace skv {

// A box without an owner window, as the settings and start-up code show them.
void ShowUserMessage(const char* text, const char* caption, MessageIcon icon);
// A box over the saver's window; the cursor is hidden again once it closes. Without a window it
// is ShowUserMessage.
void ShowWindowMessage(HWND owner, const char* text, const char* caption, MessageIcon icon);

using UserMessageHook = void (*)(const char* text, const char* caption, MessageIcon icon);
// Replaces how messages are shown (null restores the default); returns the previous hook.
UserMessageHook SetUserMessageHook(UserMessageHook hook);

}  // namespace skv
