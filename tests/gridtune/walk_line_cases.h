// The walk lines the tests run gridtune on, each with the tune line it becomes; shared by the
// tests of what gridtune writes and of how ABC tools play it.
#pragma once

#include <string>
#include <vector>

namespace gridtune_cases {

// The grid the lines are played on: gridtune 0 D 160 on this and a line.
inline constexpr char kGrid[] = "3 2\nC D E\nF G A\n";

// The tune header that gridtune 0 D 160 writes before the tune lines.
inline constexpr char kHeader[] = "X: 1\nT: gridtune\nM: 4/4\nK: D\nQ: 1/4=160\n%%MIDI program 0\n";

struct WalkLineCase {
  std::string walk_line;
  std::string tune_line;
};

inline std::vector<WalkLineCase> WalkLines() {
  std::string long_walk(64, 'r');
  std::string long_walk_tune = "C2";
  for (int step = 1; step <= 2 * 64; ++step) {  // the position carries over between repeats
    long_walk_tune += std::string(1, "CDE"[step % 3]) + "2";
  }
  long_walk_tune += "z";
  return {
      {"0 0 r 1 0 z", "C1z"},
      {"0 0 r 1 -1 z", "C1z"},
      {"0 0 r 12 3 z", "C1D2E2C2z"},
      {"2 0 r 1 1 z", "E1C1z"},
      {"0 0 l 1 1 z", "C1E1z"},
      {"0 1 u 1 1 z", "F1C1z"},
      {"0 0 d 1 1 z", "C1F1z"},
      {"2 1 v 1 1 z", "A1C1z"},
      {"0 0 e 1 1 z", "C1A1z"},
      {"0 0 Rx9 1 1 z", "C1C1C1C1z"},
      {"0 0 rr 4 1 z", "C4D4E4z"},
      {"0 0 rru 1234 1 z", "C1D2E3A4z"},
      {"0 0 rru 12 2 z", "C1D2E1A2F2G1D2z"},
      {"  +0\t0  r 1 +1 z2\r", "C1D1z2"},
      {"4 -1 r 1 1 z", "G1A1z"},  // a start outside the grid wraps into it
      {"-2147483648 2147483647 u 1 1 z", "G1D1z"},
      {"0 0 " + long_walk + " 2 2 z", long_walk_tune},
      // Control and high bytes inside a walk are steps that stay; a form feed ends it.
      {"0 0 rr\x01rrr\xffrrr 1 1 z", "C1D1E1E1C1D1E1E1C1D1E1z"},
      {"0 0 rrrrrrrrr\f2 1 z", "C2D2E2C2D2E2C2D2E2C2z"},
  };
}

}  // namespace gridtune_cases
