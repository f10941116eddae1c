// Helpers for tests that start skarnvale.scr under Wine the way the system's screen-saver host
// would: the process with its arguments, its window, its settings in the registry, and the
// folders its recordings go to.
#pragma once
#include <string>

#include "platform/win32.h"

namespace skv::test {

constexpr char kClass[] = "Skarnvale 3D Screensaver";
constexpr char kSettingsKey[] = "Software\\MORVANIX Studio\\Skarnvale 3D Screensaver";

inline std::string BinFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.find_last_of("\\/"));
}

inline std::string TempFolder(const char* name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId());
  return folder;
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

// Dispatches this thread's messages for a while (a preview's parent must answer its child).
inline void PumpFor(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}

// One run of the saver, started by this test and ended by it at the latest on destruction.
class SaverProcess {
 public:
  // With an output file, the saver's standard output goes there; `program` replaces the built
  // skarnvale.scr (a copy with changed resources).
  explicit SaverProcess(const std::string& arguments, const std::string& outputFile = "",
                        const std::string& program = BinFolder() + "\\skarnvale.scr") {
    std::string line = "\"";
    line.append(program).append("\" ").append(arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputFile.empty()) {
      SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
      output = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = output;
      startup.hStdError = output;
    }
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE, 0, nullptr,
                              nullptr, &startup, &info_);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  }
  ~SaverProcess() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool Started() const { return started_; }
  DWORD ProcessId() const { return info_.dwProcessId; }
  // Waits for the process to end, dispatching this thread's messages meanwhile.
  bool WaitExit(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
      PumpFor(20);
    }
    return true;
  }
  DWORD ExitCode() {
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // The saver's top-level window, once it exists.
  HWND WaitWindow(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    for (;;) {
      if (HWND w = FindWindowA(kClass, nullptr)) return w;
      if (static_cast<LONG>(end - GetTickCount()) <= 0 || WaitForSingleObject(info_.hProcess, 0) != WAIT_TIMEOUT)
        return nullptr;
      PumpFor(50);
    }
  }

 private:
  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};

// The saver started inside gets this folder as its temporary folder, and its music goes into a file
// there: the audio library's temporary copy ("bas*.tmp") that the sound makes, the last loading
// step, tells when loading is done, and whatever a run leaves there is seen.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const char* name) : path_(TempFolder(name)) {
    RemoveFolder(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
    hadTmp_ = GetEnvironmentVariableA("TMP", savedTmp_, sizeof savedTmp_) != 0;
    hadTemp_ = GetEnvironmentVariableA("TEMP", savedTemp_, sizeof savedTemp_) != 0;
    SetEnvironmentVariableA("TMP", path_.c_str());
    SetEnvironmentVariableA("TEMP", path_.c_str());
    // Music into a file: without a sound device the library would be let go at once.
    SetEnvironmentVariableA("SKARNVALE_AUDIO_WAV", (path_ + "\\music.wav").c_str());
  }
  ~TemporaryFolder() {
    SetEnvironmentVariableA("SKARNVALE_AUDIO_WAV", nullptr);
    SetEnvironmentVariableA("TMP", hadTmp_ ? savedTmp_ : nullptr);
    SetEnvironmentVariableA("TEMP", hadTemp_ ? savedTemp_ : nullptr);
    RemoveFolder(path_);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // Temporary copies of the audio library.
  int AudioLibraryCopies() const {
    int n = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((path_ + "\\bas*.tmp").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do ++n;
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
  }
  // Bytes of music written so far.
  long long MusicBytes() const {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA((path_ + "\\music.wav").c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

 private:
  std::string path_;
  char savedTmp_[MAX_PATH] = {}, savedTemp_[MAX_PATH] = {};
  bool hadTmp_ = false, hadTemp_ = false;
};

// Waits until a saver run with music on (settings "Music" 2) in `temporary` has loaded: the
// library's copy is there and the music plays past the file's header. False on a timeout or when
// the process ends first.
inline bool WaitLoaded(SaverProcess& saver, const TemporaryFolder& temporary, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (temporary.AudioLibraryCopies() == 0 || temporary.MusicBytes() <= 44) {
    if (static_cast<LONG>(end - GetTickCount()) <= 0 || saver.WaitExit(0)) return false;
    PumpFor(50);
  }
  return true;
}

// The saver's user settings for one test, put back afterwards.
class SettingsOverride {
 public:
  SettingsOverride() { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }
  ~SettingsOverride() { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }
  void Set(const char* name, DWORD value) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  // A 1024 x 768 x 32 device without the desktop settings: the test window's device is then made
  // at the virtual display's own size, the only full-screen size bare Xvfb grants.
  void DesktopSizedDevice() {
    Set("UseDesktopSettings", 1);  // flags: 1 = false
    Set("Width", 1024);
    Set("Height", 768);
    Set("BitCount", 32);
  }
};

}  // namespace skv::test
