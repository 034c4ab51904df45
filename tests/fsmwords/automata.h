// Automata for the fsmwords tests, read from text as the program reads a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "fsmwords/automaton.h"

namespace fsmwords_testing {

// The example of the documentation: three states, labels of one and two letters.
inline const char kExample[] =
    "3\n"
    "0 (1,a) (2,bc)\n"
    "1 (2,d) (0,a)\n"
    "2 (0,bc) (1,d)\n";

// The automaton of a file's text, which must be readable.
inline fsmwords::Automaton LoadAutomaton(const std::string& text) {
  std::string ignored;
  common::Input in(text);
  common::Output out(&ignored);
  fsmwords::Automaton aut;
  EXPECT_FALSE(fsmwords::ReadAutomaton(in, out, aut)) << text;
  return aut;
}

// A random automaton of the given size as a file's text: targets also outside the table, labels
// from the table.
inline std::string RandomAutomaton(std::mt19937& random, int32_t states, int32_t fewest_transitions,
                                   int32_t most_transitions,
                                   const std::vector<std::string>& labels) {
  auto below = [&random](size_t bound) { return static_cast<int32_t>(random() % bound); };
  std::string text = std::to_string(states) + "\n";
  for (int32_t s = 0; s < states; ++s) {
    text += std::to_string(s);
    for (int32_t t = fewest_transitions + below(most_transitions - fewest_transitions + 1); t > 0;
         --t) {
      text +=
          " (" + std::to_string(below(states + 2) - 1) + "," + labels[below(labels.size())] + ")";
    }
    text += "\n";
  }
  return text;
}

}  // namespace fsmwords_testing
