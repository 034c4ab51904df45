// fsmwords' speed mechanisms, each of which can be turned off: the program keeps them all on;
// bench/fsmwords turns them off one at a time (fsmwords_tuned) and prints what each buys. With
// every one of them off, the walk is the plain walk, and the count the plain layered count.
#pragma once

namespace fsmwords {

struct Tuning {
  // The walk's outlook (fsmwords/outlook/outlook.h).
  bool dead_ends = true;                  // the pairs found to print nothing are passed by
  bool dead_ends_where_met_twice = true;  // of them, only those the walk can meet again kept
  bool suffix_blocks = true;              // the last levels of the paths printed from blocks
  bool forward_reach = true;              // while nothing is printed, whether any word exists
  // The line writer (fsmwords/line_writer.h).
  bool piece_copies = true;  // lines copied in pieces of a fixed size
  // The count and the ranks (fsmwords/count.h, fsmwords/levels/levels.h).
  bool meet_in_middle = true;  // a count from both ends, each half as wide
  bool same_sources = true;    // a level of the states of the one before sums from its sources
  bool prefetch = true;        // the counts a sum will read asked of the memory ahead
  bool huge_pages = true;      // large rows of counts in huge pages
  bool threads = true;         // the sums of a large level on the processors allowed
  // The reader (fsmwords/page_array.h).
  bool remapped_growth = true;  // tables grown by moving their pages, not by copying them
};

}  // namespace fsmwords
