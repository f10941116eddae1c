/*
 * Checks which set-up phases are timed and how they are counted. Marks go in through a Reporter
 * that points at the timing's PhaseMarks, and the results come back by parsing the text report.
 * Counting starts at MarkDeviceCreated and stops with the first scene frame, so the order of these
 * calls decides what the report holds.
 */
#include "host/run_timing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace skv {

namespace {

// The set-up phases a report lists: name -> spans.
std::map<std::string, int> ReportedPhases(const RunTiming& timing) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (!file) return {};
  timing.Report(file);
  std::rewind(file);
  std::map<std::string, int> phases;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    char name[128];
    double wall = 0.0, cpu = 0.0;
    int spans = 0;
    // Only lines with all four fields count as phases; other report lines are passed over. The
    // width 127 leaves room for the terminator in name.
    if (std::sscanf(line, "setup_phase %127s %lf %lf %d", name, &wall, &cpu, &spans) == 4) {
      EXPECT_GE(wall, 0.0) << name;
      phases[name] = spans;
    }
  }
  std::fclose(file);
  return phases;
}

TEST(RunTimingTest, PhasesCountFromDeviceCreationToTheFirstFrameOnly) {
  RunTiming timing;
  const Reporter reporter{nullptr, nullptr, timing.PhaseMarks()};
  reporter.BeginPhase("too_early");
  reporter.EndPhase();
  timing.MarkDeviceCreated();
  {
    // Scopes end in reverse order of their creation, so the marks nest properly. The loop opens
    // both inner phases three times within one outer span, hence the counts 3, 3 and 1.
    PhaseScope outer(reporter, "scene");
    for (int i = 0; i < 3; ++i) {
      PhaseScope inner(reporter, "textures");
      PhaseScope innermost(reporter, "texture_wait");
    }
  }
  timing.MarkPresent(false);  // the loading screen does not end the set-up
  reporter.BeginPhase("sound");
  reporter.EndPhase();
  timing.BeginFrame();
  // Presenting a scene frame closes the set-up, and the report then lists first_frame as a phase
  // of its own.
  timing.MarkPresent(true);
  timing.EndFrame();
  reporter.BeginPhase("too_late");
  reporter.EndPhase();

  const std::map<std::string, int> phases = ReportedPhases(timing);
  EXPECT_EQ(phases.count("too_early"), 0u);
  EXPECT_EQ(phases.count("too_late"), 0u);
  EXPECT_EQ(phases.at("scene"), 1);
  EXPECT_EQ(phases.at("textures"), 3);
  EXPECT_EQ(phases.at("texture_wait"), 3);
  EXPECT_EQ(phases.at("sound"), 1);
  EXPECT_EQ(phases.at("first_frame"), 1);
}

TEST(RunTimingTest, TooManyNamesOrTooDeepANestingStayInTheirTables) {
  RunTiming timing;
  const Reporter reporter{nullptr, nullptr, timing.PhaseMarks()};
  timing.MarkDeviceCreated();
  // Names are kept, not copied: they must outlive the timing.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    // Six names more than the table can hold.
    for (int i = 0; i < RunTiming::kMaxPhases + 6; ++i) n.push_back("phase_" + std::to_string(i));
    return n;
  }();
  for (const std::string& name : names) {
    reporter.BeginPhase(name.c_str());
    reporter.EndPhase();
  }
  // Begins beyond the depth limit still need their matching ends, or the nesting would be off for
  // the phases that follow.
  for (int depth = 0; depth < RunTiming::kMaxPhaseDepth + 4; ++depth) reporter.BeginPhase("deep");
  for (int depth = 0; depth < RunTiming::kMaxPhaseDepth + 4; ++depth) reporter.EndPhase();
  reporter.EndPhase();  // one end too many does nothing
  reporter.BeginPhase("phase_0");
  reporter.EndPhase();
  timing.BeginFrame();
  timing.MarkPresent(true);

  const std::map<std::string, int> phases = ReportedPhases(timing);
  // The row named other is part of this total, so the table stays at its limit however many names
  // arrive.
  EXPECT_EQ(static_cast<int>(phases.size()), RunTiming::kMaxPhases);
  // One span from the loop and one after the deep nesting: a name that already has a row keeps
  // counting there even when the table is full.
  EXPECT_EQ(phases.at("phase_0"), 2);
  EXPECT_EQ(phases.count("deep"), 0u) << "the table was full: it counts as other";
  EXPECT_GE(phases.at("other"), 6);
}

}  // namespace

}  // namespace skv
