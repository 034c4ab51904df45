// Automata for the fsmwords tests, loaded into the program's table as its reader loads a file.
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

// Reads text as an automaton file into fsmwords::aut; it must be readable.
inline void LoadAutomaton(const std::string& text) {
  std::string ignored;
  common::Input in(text);
  common::Output out(&ignored);
  ASSERT_EQ(fsmwords::ReadAutomaton(in, out), 1) << text;
}

}  // namespace fsmwords_testing
