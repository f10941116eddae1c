// The stb_dxt block compressor (DXT1 and DXT5 blocks).
#include <cstring>  // the implementation uses memcpy without including it

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
