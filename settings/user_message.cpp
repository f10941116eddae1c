/*
 * Sends each message to the installed hook, or to the platform's default output when there is
 * none. The hook is one pointer for the whole program, so temporary users put back the pointer
 * that SetUserMessageHook returned.
 */
#include "settings/user_message.h"

#include "platform/win32.h"

#include <cstdio>

namespace {

void ShowDefault(const char* text, const char* caption, MessageIcon icon) {
#if defined(_WIN32)
  // MessageIcon::None adds no icon flag.
  UINT flags = MB_OK;
  if (icon == MessageIcon::Error) flags |= MB_ICONERROR;
  if (icon == MessageIcon::Warning) flags |= MB_ICONWARNING;
  MessageBoxA(nullptr, text, caption, flags);
#else
  (void)icon;
  std::fprintf(stderr, "[%s] %s\n", caption, text);
#endif
}

UserMessageHook g_hook = nullptr;

}  // namespace

void ShowUserMessage(const char* text, const char* caption, MessageIcon icon) {
  if (g_hook) {
    g_hook(text, caption, icon);
  } else {
    ShowDefault(text, caption, icon);
  }
}

UserMessageHook SetUserMessageHook(UserMessageHook hook) {
  UserMessageHook previous = g_hook;
  g_hook = hook;
  return previous;
}
