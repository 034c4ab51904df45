// What the two tune writers' fuzz targets share: a whole conversion in memory, with each speed
// mechanism of the tune writers on and off.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/input.h"
#include "common/output.h"
#include "tests/fuzz/fuzz_check.h"

namespace fuzzing {

struct Conversion {
  int status = 0;
  std::string tune;
  std::string complaints;  // one per line
};

// convert (symtune::Convert or gridtune::Convert) over data, read in blocks of any size so that
// line pieces meet the ends of blocks. Each mechanism of the program's Tuning, named by the
// members in turned_off, off changes nothing.
template <typename Convert, typename Settings, typename Tuning, size_t N>
Conversion ConvertTune(Convert convert, std::string_view data, std::string_view file_name,
                       const Settings& settings, bool Tuning::*const (&mechanisms)[N]) {
  // Blocks of any size, some larger than a line piece, so that a piece can lie in one block and
  // be read over by the next.
  const size_t block_bytes = data.size() % 3 == 0 ? 512 + data.size() % 700 : 1 + data.size() % 97;
  auto run = [&](const Tuning& tuning) {
    Conversion conversion;
    common::Input in(data, block_bytes);
    common::Output out(&conversion.tune);
    conversion.status = convert(
        in, file_name, settings, out,
        [&](std::string_view complaint) { conversion.complaints.append(complaint) += '\n'; },
        tuning);
    out.Flush();
    return conversion;
  };
  Conversion all_on = run(Tuning{});
  for (bool Tuning::*mechanism : mechanisms) {
    Tuning one_off;
    one_off.*mechanism = false;
    Conversion other = run(one_off);
    FUZZ_CHECK(other.status == all_on.status && other.tune == all_on.tune &&
               other.complaints == all_on.complaints);
  }
  return all_on;
}

}  // namespace fuzzing
