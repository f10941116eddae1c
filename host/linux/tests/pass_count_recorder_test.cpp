/*
 * Drives PassCountRecorder with scripted draws and checks the text report it writes. The recorder
 * owns the fake counters and picks the account to charge, while the test keeps a reference to them
 * and adds draws to that account. ReportText then captures the report as a string, which Has
 * searches for whole line endings.
 */
#include "host/linux/pass_count_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace skv {
namespace {

// Counters that count, for each span, 10 fragments and 1 primitive per "draw" made while it is open.
class FakeCounters final : public gl::PassCounters {
 public:
  gl::FragmentCount fragmentCount() const override { return gl::FragmentCount::ShaderInvocations; }
  int accounts() const override { return PassCountRecorder::kAccounts; }
  bool ChargeTo(int account) override {
    if (account < 0 || account >= accounts()) return false;
    charged = account;
    return true;
  }
  // Hands over one total per account, so totals needs at least kAccounts entries. Zeroing pending
  // makes the next collection hold only the draws made since this one.
  bool Collect(std::span<gl::GpuCounts> totals) override {
    for (std::size_t i = 0; i < pending.size(); ++i) totals[i] = pending[i];
    pending = {};
    return true;
  }
  void Draw(int n) {
    pending[static_cast<std::size_t>(charged)].fragments += 10u * static_cast<unsigned>(n);
    pending[static_cast<std::size_t>(charged)].primitives += static_cast<unsigned>(n);
  }

  // Draw uses this as an array index, so ChargeTo must have accepted an account before the first
  // draw.
  int charged = -1;
  std::array<gl::GpuCounts, PassCountRecorder::kAccounts> pending{};
};

std::string ReportText(const PassCountRecorder& recorder) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  recorder.Report(out);
  // open_memstream settles text and size only on a flush or close, so the stream is closed before
  // they are read. The buffer is malloc'd and belongs to the caller, hence the free after copying.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

// The added newline stops "primitives_worst 7" from matching "primitives_worst 70".
bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

// Two frames over a 10-pixel screen: a pass seen twice in a frame adds up, drawing between passes
// goes to the outside account, and the frames' totals give the mean and the worst.
TEST(PassCountRecorderTest, ChargesEachPassAndWhatLiesOutsideAndSumsFrames) {
  auto owned = std::make_unique<FakeCounters>();
  // Taken before the move, which hands over ownership but leaves the object where it is.
  FakeCounters& counters = *owned;
  PassCountRecorder recorder(std::move(owned), 10);
  for (int frame = 0; frame < 2; ++frame) {
    recorder.BeginFrame();
    counters.Draw(1);  // the clear's neighbour: outside every pass
    recorder.BeginPass(RenderPass::Army);
    // Army gets 2 + 1 = 3 draws in the first frame and 3 + 1 = 4 in the second. With one for the
    // sky and two outside, the frames hold 6 and 7 draws.
    counters.Draw(2 + frame);
    recorder.EndPass(RenderPass::Army);
    recorder.BeginPass(RenderPass::Sky);
    counters.Draw(1);
    recorder.EndPass(RenderPass::Sky);
    recorder.BeginPass(RenderPass::Army);
    counters.Draw(1);
    recorder.EndPass(RenderPass::Army);
    counters.Draw(1);  // the present
    recorder.EndFrame();
  }
  const std::string report = ReportText(recorder);
  EXPECT_TRUE(Has(report, "frame_counts 1 60 6")) << report;
  EXPECT_TRUE(Has(report, "frame_counts 2 70 7")) << report;
  EXPECT_TRUE(Has(report, "counted_frames 2")) << report;
  EXPECT_TRUE(Has(report, "fragments_per_pixel_mean 6.500")) << report;
  EXPECT_TRUE(Has(report, "fragments_per_pixel_worst 7.000")) << report;
  EXPECT_TRUE(Has(report, "primitives_worst 7")) << report;
  EXPECT_TRUE(Has(report, "pass army 3.500 4")) << report;  // (30 + 40) / 2 frames / 10 pixels
  EXPECT_TRUE(Has(report, "pass sky 1.000 1")) << report;
  EXPECT_TRUE(Has(report, "pass outside-passes 2.000 2")) << report;
  // A pass that never began is still listed, with zeros.
  EXPECT_TRUE(Has(report, "pass particles 0.000 0")) << report;
}

TEST(PassCountRecorderTest, NoFramesNoFigures) {
  // Frames and pixels are both zero, so a mean would have nothing to divide by.
  PassCountRecorder recorder(std::make_unique<FakeCounters>(), 0);
  const std::string report = ReportText(recorder);
  EXPECT_TRUE(Has(report, "counted_frames 0")) << report;
  EXPECT_EQ(report.find("fragments_per_pixel_mean"), std::string::npos) << report;
}

}  // namespace
}  // namespace skv
