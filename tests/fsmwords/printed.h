// What the fsmwords tests and its fuzz target read back: what a call prints, and the words of
// paths given by their transitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/output.h"
#include "fsmwords/automaton.h"

namespace fsmwords_testing {

// What print(out) prints into an Output, as text.
template <class Print>
std::string Printed(Print print) {
  std::string text;
  common::Output out(&text);
  print(out);
  out.Flush();
  return text;
}

// The words of paths given by their transitions, `length` a path, one after another: a line
// each.
inline std::string WordsOfPaths(const fsmwords::Automaton& aut, const std::vector<uint32_t>& paths,
                                size_t length) {
  std::string words;
  for (size_t at = 0; length > 0 && at + length <= paths.size(); at += length) {
    for (size_t d = 0; d < length; ++d) words += aut.label(paths[at + d]);
    words += '\n';
  }
  return words;
}

}  // namespace fsmwords_testing
