// The build without our OpenGL device: the recording Direct3D stands in.
#include "host/linux/direct3d_factory.h"

IDirect3D8* CreateProgramDirect3D(SdlDisplay& display) {
  (void)display;
  return Direct3DCreate8(D3D_SDK_VERSION);
}

bool ProgramDrawsPictures() { return false; }
