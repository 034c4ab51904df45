// Playing walks with bar lines (--bars): the same notes and lengths as a tune line, through the
// bar writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/refusal.h"
#include "common/tune_bars.h"
#include "gridtune/gridtune.h"

namespace gridtune {

// The layout of --bars for the settings, at gridtune's unit of an eighth, in ticks of a
// sixteenth; refused when the key or meter cannot be counted in.
common::Refusal LayOutBars(const Settings& settings, common::BarLayout& layout);

// Whether every name of the grid can be barred, so that no walk needs to be looked at for one
// that cannot.
struct BarredGrid {
  explicit BarredGrid(const Grid& grid);
  bool all_barred = true;
};

// Why a walk line cannot be barred (a rhythm character that is no length, a rest that is no rest,
// a name on its way that is not a single note); empty when it can.
std::string WhyNotBarred(const WalkLine& line, const Grid& grid, const BarredGrid& barred,
                         const common::BarLayout& layout);

// Why a rhythm or a rest cannot be barred, as WhyNotBarred says it; empty when it can.
std::string WhyRhythmNotBarred(std::string_view rhythm, const common::BarLayout& layout);
std::string WhyRestNotBarred(std::string_view rest, const common::BarLayout& layout);

// Plays a walk line that WhyNotBarred takes through the bar writer.
void PlayBarredWalk(const WalkLine& line, const Grid& grid, const common::BarLayout& layout,
                    common::BarWriter& writer);

}  // namespace gridtune
