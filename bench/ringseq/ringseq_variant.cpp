// ringseq_variant [--without MECHANISM]... k n v: ringseq with some of its speed mechanisms turned
// off, so that the ringseq benchmark can show what each one buys. Built for the benchmark only.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/decimal.h"
#include "common/program.h"
#include "ringseq/ringseq.h"

namespace {

// Turns the named mechanism off; false for a name that is none.
bool TurnOff(std::string_view name, ringseq::Mechanisms& mechanisms) {
  struct Named {
    std::string_view name;
    bool ringseq::Mechanisms::*on;
  };
  const Named all[] = {
      {"packed-counts", &ringseq::Mechanisms::packed_counts},
      {"slots", &ringseq::Mechanisms::slots},
      {"fixed-k", &ringseq::Mechanisms::fixed_k},
      {"prefetch", &ringseq::Mechanisms::prefetch},
      {"reciprocal", &ringseq::Mechanisms::reciprocal},
      {"huge-pages", &ringseq::Mechanisms::huge_pages},
  };
  for (const Named& mechanism : all) {
    if (mechanism.name == name) {
      mechanisms.*mechanism.on = false;
      return true;
    }
  }
  return false;
}

int Variant(common::Arguments args, common::Output& out) {
  ringseq::Mechanisms mechanisms;
  while (args.size() >= 2 && std::strcmp(args[0], "--without") == 0) {
    if (!TurnOff(args[1], mechanisms)) {
      common::Complain(std::string("no such mechanism: ") + args[1]);
      return 2;
    }
    args = args.subspan(2);
  }
  if (args.size() < 3) {
    common::WriteUsage(out, common::ProgramName(), " [--without MECHANISM]... k n v\n");
    return common::kUsageStatus;
  }
  std::string refusal;
  const int status = ringseq::Generate(common::LenientInt(args[0]), common::LenientInt(args[1]),
                                       common::LenientInt(args[2]), out, refusal, mechanisms);
  if (status != 0) common::Complain(refusal);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "ringseq_variant", Variant);
}
