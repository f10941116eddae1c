// The stb_image_resize resampler, used when a texture is asked for at another size than its image.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
