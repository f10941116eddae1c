// Message boxes without an owner window, as the settings and start-up code show them.
// The Windows build shows a real box; the native build hands the message to a hook (tests record
// it) or prints it to standard error.
#pragma once

enum class MessageIcon { None, Error, Warning };

void ShowUserMessage(const char* text, const char* caption, MessageIcon icon);

using UserMessageHook = void (*)(const char* text, const char* caption, MessageIcon icon);
// Replaces how messages are shown (null restores the default); returns the previous hook.
UserMessageHook SetUserMessageHook(UserMessageHook hook);
