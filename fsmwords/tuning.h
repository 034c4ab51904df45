// fsmwords' speed mechanisms, each of which can be turned off: the program keeps them all on;
// bench/fsmwords turns them off one at a time (fsmwords_tuned) and prints what each buys.
#pragma once

#include <cstdint>

namespace fsmwords {

struct Tuning {
  // The walk (fsmwords/outlook.h).
  bool suffix_blocks = true;              // the last levels of the paths printed from blocks
  bool dead_ends_where_met_twice = true;  // else every pair found dead is kept, not only where
                                          // the walk can meet it again
  bool swept_levels = true;   // the dead pairs of a block level found in one pass, once asked for
  bool forward_reach = true;  // while nothing is printed, whether any word exists at all
  bool piece_copies = true;   // lines copied in pieces of a fixed size (fsmwords/line_writer.h)
  // The counts (fsmwords/count.h, fsmwords/count_row.h).
  bool meet_in_middle = true;  // a count from both ends, each half as wide
  bool same_sources = true;    // a level of the states of the one before sums from its sources
  bool prefetch = true;        // the counts a sum will read asked of the memory ahead
  bool huge_pages = true;      // large rows of counts in huge pages
  bool threads = true;         // the sums of a large level on all the processors allowed
  // The reader (fsmwords/page_array.h).
  bool remapped_growth = true;  // tables grown by moving their pages, not by copying them

  // Not mechanisms. The most bytes of suffix blocks (tests make it small, so that levels of
  // blocks are dropped on small automata too), and every mechanism's OK() checked when the walk
  // ends.
  uint64_t block_budget = uint64_t{32} << 20;
  bool checked = false;
};

}  // namespace fsmwords
