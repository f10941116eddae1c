/*
 * Routes a message either to an installed hook or to the platform's own output: a message box on
 * Windows, one line on standard error elsewhere. The hook is a single pointer shared by the whole
 * process and is checked first, so while one is set no box opens and the cursor is left alone.
 */
#include "host/user_message.h"

#include <cstdio>

namespace skv {

namespace {

#if defined(_WIN32)
UINT BoxFlags(MessageIcon icon) {
  UINT flags = MB_OK;
  if (icon == MessageIcon::Error) flags |= MB_ICONERROR;
  if (icon == MessageIcon::Warning) flags |= MB_ICONWARNING;
  return flags;
}
#endif

void ShowBox(HWND owner, const char* text, const char* caption, MessageIcon icon) {
#if defined(_WIN32)
  MessageBoxA(owner, text, caption, BoxFlags(icon));
#else
  (void)owner;
  (void)icon;
  std::fprintf(stderr, "[%s] %s\n", caption, text);
#endif
}

UserMessageHook gHook = nullptr;

}  // namespace

void ShowUserMessage(const char* text, const char* caption, MessageIcon icon) {
  if (gHook) {
    gHook(text, caption, icon);
  } else {
    ShowBox(nullptr, text, caption, icon);
  }
}

void ShowWindowMessage(HWND owner, const char* text, const char* caption, MessageIcon icon) {
  if (gHook || owner == nullptr) {
    ShowUserMessage(text, caption, icon);
    return;
  }
  ShowBox(owner, text, caption, icon);
#if defined(_WIN32)
  SetCursor(nullptr);
#endif
}

UserMessageHook SetUserMessageHook(UserMessageHook hook) {
  // Handing back the old hook lets a caller restore it afterwards.
  UserMessageHook previous = gHook;
  gHook = hook;
  return previous;
}

}  // namespace skv
