// Automata for the fsmwords tests, read from text as the program reads a file.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

}  // namespace fsmwords_testing
