/*
 * Draws in screen space with textured quads whose positions are fractions of the viewport. All
 * drawing shares one four-vertex buffer, which is rewritten before each draw. ShowLoadingScreen
 * creates that buffer and stores its slot in the ScreenOverlay, so it has to run before
 * DrawOverlay can draw. LoadDigitTextures fills the glyph references that DrawOverlay's glyphs are
 * bound from. The layout functions touch no device: they turn a text into glyph indices and
 * positions, which DrawOverlay then passes one by one to DrawGlyph.
 */
#include "gfx/overlay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/geometry.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "media/archive.h"
#include "platform/d3dx8.h"
#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

// The order is the glyph numbering: 0 to 9 are the digits, then come kColon, kDot, kGlyphA,
// kGlyphM and kGlyphP. Moving a name here without its constant shows the wrong image.
constexpr const char* kGlyphFiles[ScreenOverlay::kGlyphCount] = {
    "digit_0.JPG",    "digit_1.JPG",   "digit_2.JPG", "digit_3.JPG", "digit_4.JPG",
    "digit_5.JPG",    "digit_6.JPG",   "digit_7.JPG", "digit_8.JPG", "digit_9.JPG",
    "digit_ddot.JPG", "digit_dot.JPG", "digit_A.JPG", "digit_M.JPG", "digit_P.JPG"};

constexpr DWORD kWhite = 0xFFFFFFFF;
// The halo is 7% wider and higher than its glyph but is placed at the same x and y, so the surplus
// is not spread evenly around it.
constexpr float kHaloScale = 1.07f;

// The loading screen's images, in load order: picture, logo, then three corners.
constexpr int kLoadingImages[5] = {IDR_LOADING_PICTURE, IDR_LOADING_LOGO, IDR_LOADING_CORNER_1, IDR_LOADING_CORNER_3,
                                   IDR_LOADING_CORNER_2};

// ':' follows '9' in ASCII, so it yields 10, which is kColon, with no special case. Characters
// below '0' give a negative number, which IsGlyph rejects.
int GlyphOf(char c) { return c - '0'; }

bool IsGlyph(int glyph) { return glyph >= 0 && glyph < ScreenOverlay::kGlyphCount; }

// Returns a texture the caller must release, or null when the resource is empty or both attempts
// fail. The first attempt takes size and format from the image; the second asks for 128 x 128 in
// 16-bit colour, which needs less of the device.
IDirect3DTexture8* LoadResourceTexture(IDirect3DDevice8* device, int number) {
  const auto data = LoadModuleResource(number, SKV_RT_CUSTOM);
  IDirect3DTexture8* texture = nullptr;
  if (data.empty()) return nullptr;
  const UINT size = static_cast<UINT>(data.size());
  if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data.data(), size, 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                    &texture))) {
    return texture;
  }
  texture = nullptr;
  if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data.data(), size, 128, 128, 0, 0, D3DFMT_R5G6B5,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                    &texture))) {
    return texture;
  }
  return nullptr;
}

// Relies on the caller having bound the quad's stream, enabled blending and switched depth off.
// The blend factors stay as the second draw set them.
void DrawGlyph(IDirect3DDevice8* device, const ScreenOverlay& overlay, TextureTable& textures, VertexBufferPool& pool,
               const GlyphPlacement& g) {
  textures.SetTexture(0, overlay.digitRefs[g.glyph]);
  // Halo: darken the background where the glyph is bright, a little larger than the glyph.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  // The result is background * (1 - texel): a white texel turns the background black, a black one
  // leaves it as it was.
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  pool.WriteScreenQuad(overlay.overlayQuadSlot, g.x, g.y, overlay.glyphWidth * kHaloScale,
                       overlay.glyphHeight * kHaloScale, kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // Glyph: added onto the darkened area in the overlay colour.
  const DWORD colour = 0xFF000000u | (DWORD{overlay.overlayColour[0]} << 16) | (DWORD{overlay.overlayColour[1]} << 8) |
                       DWORD{overlay.overlayColour[2]};
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  // Source is added to what the halo left, so black texels add nothing and the image's dark
  // surround stays invisible.
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  pool.WriteScreenQuad(overlay.overlayQuadSlot, g.x, g.y, overlay.glyphWidth, overlay.glyphHeight, colour, 0.0f, 0.0f,
                       1.0f, 1.0f);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

}  // namespace

// Each glyph's x comes from its position in the text, not from how many were placed, so a skipped
// glyph leaves a gap instead of shifting the rest.
int LayoutClock(const char* time, bool clock24h, const ScreenOverlay& overlay, GlyphPlacement (&out)[10]) {
  const float advance = overlay.glyphWidth * overlay.glyphAdvance;
  int glyphs[10];
  for (int k = 0; k < 8; ++k) glyphs[k] = time[k] ? GlyphOf(time[k]) : -1;
  int count = 8;
  float x0 = overlay.clockX;
  bool skipFirst = false;
  if (!clock24h) {
    // Two more glyphs follow the time, so the row starts two advances earlier. The last one then
    // sits at clockX + 7 * advance, just as in 24-hour mode.
    x0 = overlay.clockX - 2.0f * advance;
    int hour = (time[0] - '0') * 10 + (time[1] - '0');
    // Taken before the conversion: once hour 0 has become 12, midnight would count as PM.
    const bool am = hour < 12;
    if (hour == 0) hour = 12;
    // 21 becomes 9, giving the glyphs 0 and 9, of which the 0 is skipped. Noon stays 12 and is
    // marked PM.
    if (hour > 12) hour -= 12;
    glyphs[0] = hour / 10;
    glyphs[1] = hour % 10;
    skipFirst = glyphs[0] == 0;
    glyphs[8] = am ? ScreenOverlay::kGlyphA : ScreenOverlay::kGlyphP;
    glyphs[9] = ScreenOverlay::kGlyphM;
    count = 10;
  }
  int placed = 0;
  for (int k = 0; k < count; ++k) {
    if ((k == 0 && skipFirst) || !IsGlyph(glyphs[k])) continue;
    out[placed++] = {glyphs[k], x0 + static_cast<float>(k) * advance, overlay.clockY};
  }
  return placed;
}

int LayoutFrameRate(int framesPerSecond, const ScreenOverlay& overlay, GlyphPlacement (&out)[16]) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", framesPerSecond);
  const float advance = overlay.glyphWidth * overlay.glyphAdvance;
  int placed = 0;
  for (int k = 0; text[k] && placed < 16; ++k) {
    // A minus sign lies below '0' and is shown as the dot, so -5 reads ".5".
    const int glyph = text[k] < '0' ? ScreenOverlay::kDot : GlyphOf(text[k]);
    if (!IsGlyph(glyph)) continue;
    out[placed++] = {glyph, overlay.fpsX + static_cast<float>(k) * advance, overlay.fpsY};
  }
  return placed;
}

void LoadDigitTextures(ScreenOverlay& overlay, TextureTable& textures, const char* password, const Reporter& log) {
  MediaArchive archive;
  OpenMediaResource(&archive, IDR_MEDIA_DIGITS);
  for (int i = 0; i < ScreenOverlay::kGlyphCount; ++i) {
    const std::string entry = std::string("Digits\\") + kGlyphFiles[i];
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    // An entry that cannot be extracted leaves its digitRefs element as it was, and the other
    // glyphs still load.
    if (!ExtractArchiveEntry(&data, &size, entry.c_str(), &archive, password)) continue;
    // The reuse flag lets a repeated call find the slot already held under this name and folder.
    overlay.digitRefs[i] = textures.LoadFromMemory(data, size, kGlyphFiles[i], "Digits\\", true);
    std::free(data);
  }
  log.Log("Load Digit textures complete");
}

void ShowLoadingScreen(IDirect3DDevice8* device, ScreenOverlay& overlay, VertexBufferPool& pool, const Reporter& log,
                       const std::function<void()>& present) {
  if (!device) return;
  log.Log("Load Not_table_alpha texture complete");

  overlay.overlayQuadSlot = -1;
  pool.CreateVertexBuffer(overlay.overlayQuadSlot, kScreenVertexFvf, 4);
  if (auto* v = static_cast<ScreenVertex*>(pool.LockVertexBuffer(overlay.overlayQuadSlot))) {
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    // The corners are in triangle-strip order. The zero positions are placeholders, as
    // WriteScreenQuad sets the real ones before each draw.
    for (int i = 0; i < 4; ++i) v[i] = MakeScreenVertex(0.0f, 0.0f, 0.99f, 1.0f, uv[i][0], uv[i][1], kWhite);
    pool.UnlockVertexBuffer(overlay.overlayQuadSlot);
  }
  // Without its quad the screen would be drawn from whatever stream is bound: show nothing.
  if (!pool.HasVertexBuffer(overlay.overlayQuadSlot)) return;

  IDirect3DTexture8* images[5] = {};
  log.BeginPhase("loading_images");
  for (int i = 0; i < 5; ++i) images[i] = LoadResourceTexture(device, kLoadingImages[i]);
  log.EndPhase();
  log.Log("Load Loading Texture complete.");

  // These four states are put back at the end. Depth testing is not saved: it is left on.
  DWORD savedBlend = 0, savedSrc = 0, savedDest = 0, savedAlphaOp = 0;
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &savedBlend);
  device->GetRenderState(D3DRS_SRCBLEND, &savedSrc);
  device->GetRenderState(D3DRS_DESTBLEND, &savedDest);
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &savedAlphaOp);

  for (int pass = 0; pass < 2; ++pass) {  // both buffers of the swap chain show the picture
    PhaseScope phase(log, pass == 0 ? "loading_first_draw" : "loading_second_draw");
    // The colour buffer needs no clearing, since the opaque picture drawn first covers the whole
    // viewport.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);

    pool.WriteScreenQuad(overlay.overlayQuadSlot, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
    pool.SetStream(0, overlay.overlayQuadSlot);
    device->SetTexture(0, images[0]);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The logo and the corners are 256 x 128 pixels whatever the resolution.
    const float e = viewport.Width ? 256.0f / static_cast<float>(viewport.Width) : 0.0f;
    // At 1024 x 768 e is 0.25 and g about 0.167, so the logo starts at (0.75, 0.833). A zero
    // viewport size gives 0 instead of a division by zero.
    const float g = viewport.Height ? 128.0f / static_cast<float>(viewport.Height) : 0.0f;
    // `image` indexes images[], which follows the order of kLoadingImages; 0 is the picture drawn
    // above.
    const struct {
      int image;
      float x, y;
    } corners[4] = {{1, 1.0f - e, 1.0f - g}, {2, 0.0f, 1.0f - g}, {3, 0.0f, 0.0f}, {4, 1.0f - e, 0.0f}};
    for (const auto& c : corners) {
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      pool.WriteScreenQuad(overlay.overlayQuadSlot, c.x, c.y, e, g, kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
      device->SetTexture(0, images[c.image]);
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }

    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->EndScene();
    present();
  }
  log.Log("Draw Loading Screen complete.");
  // The device keeps a reference to a bound texture, so the last corner image would outlive its
  // Release if it stayed bound.
  device->SetTexture(0, nullptr);
  for (IDirect3DTexture8*& image : images) {
    if (image) image->Release();
    image = nullptr;
  }
  log.Log("Unload Loading Data complete.");

  device->SetRenderState(D3DRS_ALPHABLENDENABLE, savedBlend);
  device->SetRenderState(D3DRS_SRCBLEND, savedSrc);
  device->SetRenderState(D3DRS_DESTBLEND, savedDest);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, savedAlphaOp);
}

// Does nothing until ShowLoadingScreen has made the quad. Depth and blending end at fixed values,
// on and off, rather than at what the caller had.
void DrawOverlay(IDirect3DDevice8* device, const ScreenOverlay& overlay, TextureTable& textures, VertexBufferPool& pool,
                 const SaverSettings& settings, int framesPerSecond, const char* time) {
  if (!device || !pool.HasVertexBuffer(overlay.overlayQuadSlot)) return;
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  // Bound once for all glyphs, because each of them rewrites the same buffer.
  pool.SetStream(0, overlay.overlayQuadSlot);

  if (settings.showTime) {
    GlyphPlacement glyphs[10];
    const int n = LayoutClock(time, settings.clock24h != 0, overlay, glyphs);
    for (int i = 0; i < n; ++i) DrawGlyph(device, overlay, textures, pool, glyphs[i]);
  }
  if (settings.showFps) {
    GlyphPlacement glyphs[16];
    const int n = LayoutFrameRate(framesPerSecond, overlay, glyphs);
    for (int i = 0; i < n; ++i) DrawGlyph(device, overlay, textures, pool, glyphs[i]);
  }
  device->SetRenderState(D3DRS_ZENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

}  // namespace skv
