// The D3DX 8 utility layer, ours in both builds: math types and operations (row vectors,
// v' = v * M, translation in the fourth row), buffers, textures from image files, generated
// textures and the shader assembler.
#pragma once
#include "platform/d3d8.h"
#include "platform/d3dx8math.h"
#include "platform/d3dx8tex.h"
#include "platform/d3dx8core.h"
