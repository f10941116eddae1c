// Error reporting shared by the asset writers.
#pragma once
#include <string>

namespace skv {

class WriterErrors {
 public:
  explicit WriterErrors(std::string* sink) : sink_(sink) {}
  // Records the message and returns false, so a check reads `return err.Fail("...")`.
  bool Fail(const std::string& message) {
    if (sink_) *sink_ = message;
    return false;
  }

 private:
  std::string* sink_;
};

}  // namespace skv
