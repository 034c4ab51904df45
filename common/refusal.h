// The one way the programs' libraries refuse an input or an argument.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace common {

// Empty when nothing is refused; else the reason, one line without its line end, which the
// caller reports (usually as "<program>: <reason>" on standard error) before it ends.
class [[nodiscard]] Refusal {
 public:
  Refusal() = default;
  static Refusal Because(std::string reason) { return Refusal(std::move(reason)); }

  explicit operator bool() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }

 private:
  explicit Refusal(std::string reason) : reason_(std::move(reason)) {}
  std::string reason_;
};

// Where a library reports what it refuses or skips while it goes on, one line each without its
// line end: common::Complain in the programs, a collector in tests.
using Complainer = std::function<void(std::string_view)>;

}  // namespace common
