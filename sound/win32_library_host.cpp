/*
 * Gets a DLL that is embedded in the program to where LoadLibrary can open it, since that call
 * takes a file path and not memory, and hands out its functions by name. Resolve gives null until
 * Load has succeeded. The state is module_ and tempFile_, and Unload takes both back to empty from
 * whatever stage Load reached.
 */
#include "sound/win32_library_host.h"

#include "sound/sound_system.h"

namespace skv {
namespace {

constexpr int kLibraryResource = 471;

}  // namespace

bool Win32LibraryHost::Load() {
  // A repeated Load starts from nothing, so an earlier module and its file are not lost when the
  // members are overwritten.
  Unload();
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(kLibraryResource), "BASS");
  if (!resource) return false;
  const DWORD size = SizeofResource(nullptr, resource);
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return false;
  if (!WriteTemporaryFile(bytes, size)) return false;
  module_ = LoadLibraryA(tempFile_);
  if (!module_) {
    Unload();  // removes the file that could not be loaded
    return false;
  }
  return true;
}

bool Win32LibraryHost::WriteTemporaryFile(const void* bytes, DWORD size) {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return false;
  // Unique number 0: the system picks the number and creates the (empty) file.
  if (GetTempFileNameA(folder, "bas", 0, tempFile_) == 0) {
    tempFile_[0] = '\0';
    return false;
  }
  HANDLE file = CreateFileA(tempFile_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Unload();
    return false;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, size, &written, nullptr);
  // The file was opened without sharing, so the handle must be closed before LoadLibraryA can open
  // it or Unload can delete it.
  CloseHandle(file);
  if (!ok || written != size) {
    Unload();
    return false;
  }
  return true;
}

BassProc Win32LibraryHost::Resolve(const char* name) {
  if (!module_) return nullptr;
  // void (*)() is the generic function pointer type: the conversion carries no warning.
  return reinterpret_cast<BassProc>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
}

void Win32LibraryHost::Unload() {
  // Windows refuses to delete a DLL that is still mapped, so the module goes before its file.
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  if (tempFile_[0]) DeleteFileA(tempFile_);
  tempFile_[0] = '\0';
}

SoundSystem& TheSoundSystem() {
  // Constructed first and therefore destroyed last, so the host outlives the sound system built on
  // it.
  static Win32LibraryHost host;
  static SoundSystem sound(host);
  return sound;
}

}  // namespace skv
