// Test aid: shader text assembled by our assembler into the token stream the translator takes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler.h"

namespace skv::gl::testing {

inline std::vector<uint32_t> Assemble(const std::string& text) {
  auto assembled = skv::d3dx::AssembleShaderText(text);
  EXPECT_TRUE(assembled.Succeeded()) << text << "\n" << assembled.errors;
  return assembled.tokens;
}

// Relative closeness for finite expectations; infinities and exact tolerances compare equal.
inline ::testing::AssertionResult Close(float actual, float expected, float tolerance) {
  if (!std::isfinite(expected) || tolerance == 0) {
    if (actual == expected) return ::testing::AssertionSuccess();
  } else if (std::fabs(actual - expected) <= tolerance * std::fmax(1.0f, std::fabs(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

}  // namespace skv::gl::testing
