// The Windows build links the system's d3d8.dll through the generated import library, and the
// constants mingw-w64 leaves out are there.
#include <gtest/gtest.h>

#include "platform/d3d8.h"

TEST(D3d8Platform, ImportsDirect3DCreate8) {
  IDirect3D8*(WINAPI * create)(UINT) = &Direct3DCreate8;
  EXPECT_NE(create, nullptr);
}

TEST(D3d8Platform, DefinesTheConstantsMingwLacks) {
  EXPECT_EQ(D3DPRESENT_RATE_DEFAULT, 0);
  EXPECT_EQ(D3DPRESENT_RATE_UNLIMITED, 0x7fffffff);
  EXPECT_EQ(D3DSGR_NO_CALIBRATION, 0);
  EXPECT_EQ(D3DSGR_CALIBRATE, 1);
  EXPECT_EQ(D3DCURSOR_IMMEDIATE_UPDATE, 1);
  EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, static_cast<HRESULT>(0x8876017C));
  EXPECT_EQ(D3DFMT_DXT1, static_cast<D3DFORMAT>(MAKEFOURCC('D', 'X', 'T', '1')));
}
