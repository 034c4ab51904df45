// The bottom layer of the path programs: the process-wide variables of the recursive walk and
// its step rule, and the plain records of a run that everything else takes as parameters.
#pragma once

#include <cstdint>

namespace paths {

constexpr int32_t kMaxWalk = 128;  // the longest walk accepted

// The fixed parameters of the recursive walk, set once by SetArguments before it starts. The
// walk and its step rule read them; the walk writes only walkstr. The classes beside the
// recursion (the lens, the tables of reach and counts, the endings cache) take a Setting.
extern int32_t walklen;             // n: the number of steps of every printed walk
extern int32_t a;                   // target column
extern int32_t nc;                  // highest column index: columns - 1, or -1 when there are none
extern int32_t b;                   // target row
extern int32_t nr;                  // highest row index: rows - 1, or -1 when there are none
extern char walkstr[kMaxWalk + 1];  // the walk so far: letter i is step i + 1, zero at walklen

struct Point {
  int32_t column = 0;
  int32_t row = 0;
};

// The only thing in which the three programs differ (besides their usage texts).
enum class StepRule {
  kSquare,        // r l u d
  kTriangular,    // r l u d, then the diagonal v (up and right) and e (down and left)
  kNonRetracing,  // r l u d, but never the step that undoes the step just taken
};

// What one run asks for: the values of the variables above, and the start.
struct Setting {
  int32_t nc = 0;      // highest column index
  int32_t nr = 0;      // highest row index
  Point start;         // (x, y)
  Point target;        // (a, b)
  int32_t length = 0;  // n
};

}  // namespace paths
