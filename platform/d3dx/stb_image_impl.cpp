// The stb_image decoder, limited to the three file types the textures come in and to memory input.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Larger than any texture a Direct3D 8 device takes; keeps hostile headers from asking for
// gigabytes.
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>
