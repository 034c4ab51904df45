// The walk written the plain way, what fsmwords' words are checked against: every path is
// followed until it has n transitions or meets a state without any, and each path of n
// transitions that ends on an end state prints its labels joined.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fsmwords/automaton.h"

namespace fsmwords_testing {

class PlainWalk {
 public:
  // Words of n transitions to the end states; at most most_visits calls, after which the walk
  // gives up (complete() is then false).
  PlainWalk(int32_t n, std::vector<int32_t> ends, int64_t most_visits = INT64_MAX)
      : n_(n), ends_(std::move(ends)), most_visits_(most_visits) {}

  // Walks from start and returns the words, a line each.
  const std::string& From(int32_t start) {
    labels_.assign(n_ > 0 ? static_cast<size_t>(n_) : 0, "");
    Step(start, 0);
    return words_;
  }

  int64_t visits() const { return visits_; }
  bool complete() const { return visits_ <= most_visits_; }
  // The pairs (state, depth) it visited.
  size_t pairs() const { return pairs_.size(); }

 private:
  void Step(int32_t state, int32_t depth) {
    if (++visits_ > most_visits_) return;
    pairs_.emplace(state, depth);
    if (depth > n_) return;
    if (depth == n_) {
      for (int32_t end : ends_) {
        if (end != state) continue;
        for (std::string_view label : labels_) words_ += label;
        words_ += '\n';
        return;
      }
      return;
    }
    if (!fsmwords::aut.InTable(state)) return;
    for (uint32_t t = fsmwords::aut.Begin(state); t < fsmwords::aut.End(state); ++t) {
      labels_[static_cast<size_t>(depth)] = fsmwords::aut.label(t);
      Step(fsmwords::aut.target(t), depth + 1);
    }
  }

  const int32_t n_;
  const std::vector<int32_t> ends_;
  const int64_t most_visits_;
  std::vector<std::string_view> labels_;  // labels_[d]: the label taken at depth d
  std::string words_;
  int64_t visits_ = 0;
  std::set<std::pair<int32_t, int32_t>> pairs_;
};

// The words of paths given by their transitions, `length` a path, one after another: a line
// each.
inline std::string WordsOfPaths(const std::vector<uint32_t>& paths, size_t length) {
  std::string words;
  for (size_t at = 0; length > 0 && at + length <= paths.size(); at += length) {
    for (size_t d = 0; d < length; ++d) words += fsmwords::aut.label(paths[at + d]);
    words += '\n';
  }
  return words;
}

}  // namespace fsmwords_testing
