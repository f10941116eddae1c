// Where the device draws: the back buffer straight in the window's framebuffer (FB 0) when that
// can stand for it, else in a texture of its own that Present copies to the window; render-target
// textures and the read-back and write-back of colour buffers.
//
// The shaders always negate y, so that in our framebuffer objects Direct3D's top row is GL's row 0
// (render targets sample the right way up). FB 0 keeps its rows bottom-up; there the clip origin
// is set to upper-left (GL 4.5 or ARB_clip_control), which turns the picture over, and GL's sense
// of front faces and its rule for pixels whose centres lie on an edge with it: Direct3D's top-left
// rule holds in both. (Drawing into FB 0 without the negation instead would show it upright too,
// but then edges through pixel centres would fill the row below Direct3D's.) Window coordinates
// stay bottom-up whatever the origin: the viewport, the scissor and the read-back turn their rows
// over in FB 0.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d8_format.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_pixel_repack.h"

namespace skv::gl {

namespace {

// The colour bits FB 0 must hold for a back-buffer format: red, green, blue, alpha (-1: any).
// Only the 32-bit formats are drawn in the window; the others keep their texture.
bool WindowColourBits(D3DFORMAT format, GLint bits[4]) {
  if (format == D3DFMT_X8R8G8B8) {
    // An X format reads alpha as 1 whatever is written: FB 0's alpha, if any, is never read.
    const GLint need[4] = {8, 8, 8, -1};
    std::copy(need, need + 4, bits);
    return true;
  }
  if (format == D3DFMT_A8R8G8B8) {
    const GLint need[4] = {8, 8, 8, 8};
    std::copy(need, need + 4, bits);
    return true;
  }
  return false;
}

void DepthStencilBits(D3DFORMAT format, GLint* depth, GLint* stencil) {
  *stencil = HasStencil(format) ? 8 : 0;
  *depth = format == D3DFMT_D16 ? 16 : format == D3DFMT_D32 ? 32 : 24;
}

// One size of an attachment of FB 0 (bound), 0 where the attachment is absent.
GLint WindowAttachmentSize(GLenum attachment, GLenum size) {
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type == GL_NONE) return 0;
  GLint value = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
  return value;
}

}  // namespace

// Why FB 0 cannot stand for this swap chain's back buffer and automatic depth buffer, whatever
// the window's size; empty when it can.
std::string GlDevice::WindowRefusal() {
  const DWORD swap = params_.SwapEffect;
  // A copying swap keeps the back buffer through Present; swapping FB 0 does not.
  if (swap == D3DSWAPEFFECT_COPY || swap == D3DSWAPEFFECT_COPY_VSYNC) return "the swap effect keeps the back buffer";
  // FB 0 always has its own depth buffer, which must be the automatic one.
  if (!params_.EnableAutoDepthStencil) return "no automatic depth buffer";
  GLint colour[4];
  if (!WindowColourBits(params_.BackBufferFormat, colour)) return "a back-buffer format the window does not hold";
  if (!clipControl_) return "no clip control";
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A context without a window or pbuffer (surfaceless) has no FB 0 to draw into or read from.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return "no window framebuffer";
  GLint buffer = GL_NONE;
  glGetIntegerv(kDrawBufferQuery, &buffer);
  if (buffer != GL_BACK && buffer != GL_FRONT) return "no readable window colour buffer";
  windowBuffer_ = static_cast<GLenum>(buffer);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  if (samples != 0) return "a multisampled window";
  const GLenum attachment = buffer == GL_BACK ? kWindowBackAttachment : kWindowFrontAttachment;
  const GLenum sizes[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                           GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
  for (int channel = 0; channel < 4; ++channel)
    if (colour[channel] >= 0 && WindowAttachmentSize(attachment, sizes[channel]) != colour[channel])
      return "the window's colour bits differ from the back buffer's";
  GLint depth = 0, stencil = 0;
  DepthStencilBits(params_.AutoDepthStencilFormat, &depth, &stencil);
  if (WindowAttachmentSize(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) != depth ||
      WindowAttachmentSize(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) != stencil)
    return "the window's depth and stencil bits differ from the automatic depth buffer's";
  return "";
}

bool GlDevice::WindowMatchesSize(int width, int height) const {
  return windowUsable_ && gammaIdentity_ && width == static_cast<int>(backBuffer_->Width()) &&
         height == static_cast<int>(backBuffer_->Height());
}

void GlDevice::SetUpWindowTarget() {
  clipControl_ = HasClipControl();
  const std::string refusal = WindowRefusal();
  windowUsable_ = refusal.empty();
  int width = 0, height = 0;
  host_->DrawableSize(&width, &height);
  windowFits_ = WindowMatchesSize(width, height);
  if (!windowUsable_) LogOnce("back buffer drawn off screen and copied to the window: " + refusal);
  // Contents start undefined: they start where they will be drawn.
  backInWindow_ = depthInWindow_ = windowFits_;
  drawingToWindow_ = false;
}

void GlDevice::BindTargets() {
  drawingToWindow_ =
      windowFits_ && renderTarget_ == backBuffer_ && depthStencil_ != nullptr && depthStencil_ == autoDepth_;
  // The back buffer and the automatic depth buffer are each in one place; drawing into either
  // elsewhere first carries what they hold there (rare: the scene gives its own targets their
  // own depth buffers).
  if (renderTarget_ == backBuffer_) MoveBackBuffer(drawingToWindow_);
  if (depthStencil_ != nullptr && depthStencil_ == autoDepth_) MoveAutoDepth(drawingToWindow_);
  if (clipControl_) SetClipOrigin(drawingToWindow_);
  if (drawingToWindow_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, renderTarget_->ColorTarget(),
                           renderTarget_->ColorTexture(), renderTarget_->ColorLevel());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depthStencil_) {
      const GLenum point = HasStencil(depthStencil_->Format()) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, depthStencil_->DepthRenderbuffer());
    }
    SelectDrawBuffer(GL_COLOR_ATTACHMENT0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) Log("render target incomplete: status " + std::to_string(status));
  }
}

void GlDevice::BindDrawTarget() { glBindFramebuffer(GL_FRAMEBUFFER, drawingToWindow_ ? 0 : drawFbo_); }

GLint GlDevice::TargetRow(LONG top, LONG bottom) const {
  return drawingToWindow_ ? static_cast<GLint>(renderTarget_->Height()) - bottom : top;
}

// Copies between FB 0 and the back buffer's texture (with the automatic depth buffer's
// renderbuffer beside it, same size), turning the rows over. A blit is not a draw: only the
// scissor test and the write masks could stand in its way.
void GlDevice::BlitWindow(bool toWindow, GLbitfield mask) {
  const auto w = static_cast<GLint>(backBuffer_->Width()), h = static_cast<GLint>(backBuffer_->Height());
  const GLenum ours = toWindow ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER;
  const GLenum window = toWindow ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER;
  glBindFramebuffer(ours, readFbo_);
  glFramebufferTexture2D(ours, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->ColorTexture(), 0);
  const GLenum point = HasStencil(autoDepth_->Format()) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
  if (mask & GL_DEPTH_BUFFER_BIT)
    glFramebufferRenderbuffer(ours, point, GL_RENDERBUFFER, autoDepth_->DepthRenderbuffer());
  glBindFramebuffer(window, 0);
  if (toWindow) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    SelectDrawBuffer(windowBuffer_);
  } else {
    glReadBuffer(windowBuffer_);
    SelectDrawBuffer(GL_COLOR_ATTACHMENT0);
  }
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, mask, GL_NEAREST);
  if (mask & GL_DEPTH_BUFFER_BIT) glFramebufferRenderbuffer(ours, point, GL_RENDERBUFFER, 0);
  ApplyRenderState(D3DRS_COLORWRITEENABLE, renderStates_[D3DRS_COLORWRITEENABLE]);
  ApplyRenderState(D3DRS_ZWRITEENABLE, renderStates_[D3DRS_ZWRITEENABLE]);
  ApplyRenderState(D3DRS_STENCILWRITEMASK, renderStates_[D3DRS_STENCILWRITEMASK]);
}

void GlDevice::MoveBackBuffer(bool toWindow) {
  if (backInWindow_ == toWindow) return;
  BlitWindow(toWindow, GL_COLOR_BUFFER_BIT);
  backInWindow_ = toWindow;
}

void GlDevice::MoveAutoDepth(bool toWindow) {
  if (depthInWindow_ == toWindow) return;
  BlitWindow(toWindow, GL_DEPTH_BUFFER_BIT | (HasStencil(autoDepth_->Format()) ? GL_STENCIL_BUFFER_BIT : 0));
  depthInWindow_ = toWindow;
}

HRESULT GlDevice::Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) {
  if (source || dest || window || dirty) return Unsupported("Present of part of the back buffer");
  int width = 0, height = 0;
  host_->DrawableSize(&width, &height);
  if (!backInWindow_ && !gammaIdentity_) {
    PresentThroughRamp(width, height);
  } else if (!backInWindow_) {
    // The back buffer is ours: copied into the window turned over, scaled if the sizes differ.
    const auto bw = static_cast<GLint>(backBuffer_->Width()), bh = static_cast<GLint>(backBuffer_->Height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->ColorTexture(), 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, bw, bh, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      bw == width && bh == height ? GL_NEAREST : GL_LINEAR);
    MakeWindowOpaque();
    ApplyRenderState(D3DRS_COLORWRITEENABLE, renderStates_[D3DRS_COLORWRITEENABLE]);
  }
  host_->SwapBuffers();
  // A window resized to or from the back buffer's size changes where the next frame is drawn.
  // Nothing is carried over: the swap leaves FB 0's colour undefined, as Direct3D's discarding
  // swap leaves the back buffer's, and the depth buffer is cleared before it is used again.
  const bool fits = WindowMatchesSize(width, height);
  if (fits != windowFits_) {
    windowFits_ = fits;
    backInWindow_ = depthInWindow_ = fits;
    BindTargets();
    ApplyViewport();
  } else {
    BindDrawTarget();
  }
  return D3D_OK;
}

bool GlDevice::ReadColor(const GlSurface& surface, const RECT& rect, D3DFORMAT format, BYTE* dest, UINT pitch) {
  const GlFormat* gl = TextureFormat(format);
  const UINT bits = FormatBitsPerPixel(format);
  if (!gl || gl->compressed || bits == 0 || !surface.IsColorAttachment()) return false;
  const GLsizei w = rect.right - rect.left, h = rect.bottom - rect.top;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (&surface == backBuffer_ && backInWindow_) {
    // The window's rows run bottom-up: read them, then lay them out top-down.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(windowBuffer_);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * bits / 8;
    std::vector<BYTE> rows(rowBytes * static_cast<std::size_t>(h));
    glReadPixels(rect.left, static_cast<GLint>(backBuffer_->Height()) - rect.bottom, w, h, gl->format, gl->type,
                 rows.data());
    for (GLsizei row = 0; row < h; ++row)
      std::memcpy(dest + static_cast<std::size_t>(row) * pitch,
                  rows.data() + static_cast<std::size_t>(h - 1 - row) * rowBytes, rowBytes);
  } else if (gl->repack) {
    // Read as R, G, B, A and packed into the format.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface.ColorTarget(), surface.ColorTexture(),
                           surface.ColorLevel());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    std::vector<BYTE> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glReadPixels(rect.left, rect.top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    PackFromRgba8(format, rgba.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(h), dest, pitch);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface.ColorTarget(), surface.ColorTexture(),
                           surface.ColorLevel());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch * 8 / bits));
    glReadPixels(rect.left, rect.top, w, h, gl->format, gl->type, dest);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }
  BindDrawTarget();
  return true;
}

bool GlDevice::WriteColor(const GlSurface& surface, const BYTE* source, UINT pitch) {
  const GlFormat* gl = TextureFormat(surface.Format());
  const UINT bits = FormatBitsPerPixel(surface.Format());
  if (!gl || gl->compressed || bits == 0 || !surface.IsColorAttachment()) return false;
  glActiveTexture(GL_TEXTURE0 + 15);
  const GLenum binding = surface.ColorTarget() == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
  glBindTexture(binding, surface.ColorTexture());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto w = static_cast<GLsizei>(surface.Width()), h = static_cast<GLsizei>(surface.Height());
  if (gl->repack) {
    std::vector<BYTE> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ExpandToRgba8(surface.Format(), source, pitch, surface.Width(), surface.Height(), rgba.data());
    glTexSubImage2D(surface.ColorTarget(), surface.ColorLevel(), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch * 8 / bits));
    glTexSubImage2D(surface.ColorTarget(), surface.ColorLevel(), 0, 0, w, h, gl->format, gl->type, source);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  glBindTexture(binding, 0);
  glActiveTexture(GL_TEXTURE0);
  if (&surface == backBuffer_ && backInWindow_) {
    // Written into the texture: the window, where the back buffer lives, takes it from there.
    backInWindow_ = false;
    MoveBackBuffer(true);
    BindDrawTarget();
  }
  return true;
}

}  // namespace skv::gl
