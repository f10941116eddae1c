#include "platform/gl/gl_pass_counters.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/gl/gl_device.h"

namespace skv::gl {
namespace {

// One span of drawing: its account and the two queries that counted it.
struct Span {
  int account = 0;
  GLuint fragments = 0;
  GLuint primitives = 0;
};

class GlPassCounters final : public PassCounters {
 public:
  GlPassCounters(int accounts, bool pipelineStatistics)
      : accounts_(accounts),
        fragmentCount_(pipelineStatistics ? FragmentCount::ShaderInvocations : FragmentCount::SamplesPassed),
        fragmentTarget_(pipelineStatistics ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED) {}

  ~GlPassCounters() override {
    if (open_) EndSpan();
    for (Span& span : spans_) Delete(span);
  }

  FragmentCount fragmentCount() const override { return fragmentCount_; }
  int accounts() const override { return accounts_; }

  bool ChargeTo(int account) override {
    if (account < 0 || account >= accounts_) return false;
    if (open_) EndSpan();
    // Fresh query objects for every span: llvmpipe (Mesa 22.3) answered query objects begun again
    // after a frame's present with another span's counts.
    Span span{account, 0, 0};
    glGenQueries(1, &span.fragments);
    glGenQueries(1, &span.primitives);
    glBeginQuery(fragmentTarget_, span.fragments);
    // Primitives as the last vertex stage emits them, the counter Mesa's HUD calls
    // primitives-generated; core GL since 3.0, so it needs no extension.
    glBeginQuery(GL_PRIMITIVES_GENERATED, span.primitives);
    spans_.push_back(span);
    open_ = true;
    return true;
  }

  bool Collect(std::span<GpuCounts> totals) override {
    if (totals.size() < static_cast<std::size_t>(accounts_)) return false;
    if (open_) EndSpan();
    for (Span& span : spans_) {
      GLuint64 fragments = 0, primitives = 0;
      glGetQueryObjectui64v(span.fragments, GL_QUERY_RESULT, &fragments);
      glGetQueryObjectui64v(span.primitives, GL_QUERY_RESULT, &primitives);
      totals[static_cast<std::size_t>(span.account)].fragments += fragments;
      totals[static_cast<std::size_t>(span.account)].primitives += primitives;
      Delete(span);
    }
    spans_.clear();
    return true;
  }

 private:
  void EndSpan() {
    glEndQuery(fragmentTarget_);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    open_ = false;
  }

  static void Delete(Span& span) {
    glDeleteQueries(1, &span.fragments);
    glDeleteQueries(1, &span.primitives);
  }

  int accounts_;
  FragmentCount fragmentCount_;
  GLenum fragmentTarget_;
  std::vector<Span> spans_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<PassCounters> CreatePassCounters(IDirect3DDevice8* device, int accounts, FragmentCount wanted) {
  // Only our device draws through a GL context that is current here.
  if (accounts <= 0 || dynamic_cast<GlDevice*>(device) == nullptr) return nullptr;
  const bool pipelineStatistics =
      wanted == FragmentCount::ShaderInvocations &&
      (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"));
  // Occlusion queries and primitives-generated are core in GL 3.3, the least the device runs on.
  return std::make_unique<GlPassCounters>(accounts, pipelineStatistics);
}

}  // namespace skv::gl
