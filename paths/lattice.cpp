/*
 * Holds the one copy of the recursive walk's shared variables, zeroed.
 */
#include "paths/lattice.h"

namespace paths {

int32_t walklen = 0;
int32_t a = 0;
int32_t nc = 0;
int32_t b = 0;
int32_t nr = 0;
char walkstr[kMaxWalk + 1] = {};

}  // namespace paths
