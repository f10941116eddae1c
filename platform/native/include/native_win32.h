// Native stand-in for the Win32 types and constants the saver's logic compiles against.
// Declared from the public documentation; only what the code uses, nothing behind it.
#pragma once
#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using FLOAT = float;
using HRESULT = std::int32_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

// These structs stay incomplete on purpose: each handle is a pointer to its own type, so the
// compiler rejects an HKEY where an HWND is wanted. HMODULE is an alias of HINSTANCE, so those two
// do mix.
struct HWND__;
struct HINSTANCE__;
struct HKEY__;
struct HBITMAP__;
struct HMONITOR__;
struct HMODULE__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HKEY = HKEY__*;
using HBITMAP = HBITMAP__*;
using HMONITOR = HMONITOR__*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The cast to a 32-bit signed HRESULT turns the top bit into the sign, and SUCCEEDED and FAILED
// test just that sign. S_FALSE is 1 and therefore counts as success.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// The first character lands in the lowest byte: 'D', 'X', 'T', '1' gives 0x31545844. The BYTE
// casts keep a negative char from spreading its sign into the higher bytes.
#define MAKEFOURCC(a, b, c, d) \
  ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))

// right and bottom lie one past the last column and row, so the width is right - left.
struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};

// Types the Direct3D 8 declarations and the D3DX layer need.
#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE
#define CONST const
#define VOID void

using CHAR = char;
using WCHAR = char16_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using PVOID = void*;
using HANDLE = void*;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

struct HDC__;
using HDC = HDC__*;

// Both views share the same 8 bytes. On a little-endian machine LowPart overlaps the low half of
// QuadPart, so either view can be written and the other read.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;

// Compares field by field and stops at the first difference. IID is an alias of GUID, so interface
// ids use it too.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  // The first byte of a block of variable length: the rectangles counted by rdh.nCount start here,
  // so sizeof(RGNDATA) is not the size of the whole region.
  char Buffer[1];
};

struct SIZE {
  LONG cx, cy;
};

#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
// For example, severity 1, facility 7 and code 0x57 give 0x80070057, the value of E_INVALIDARG.
#define MAKE_HRESULT(sev, fac, code) \
  ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))

// The base of every COM-style interface.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};
using LPUNKNOWN = IUnknown*;
