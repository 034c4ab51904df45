// randpick_variant [--without MECHANISM]... n m: randpick with some of its speed mechanisms turned
// off, so that the randpick benchmark can show what each one buys. Built for the benchmark only.
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "common/decimal.h"
#include "common/program.h"
#include "randpick/lines.h"

namespace {

// Turns the named mechanism off; false for a name that is none.
bool TurnOff(std::string_view name, randpick::Mechanisms& mechanisms) {
  struct Named {
    std::string_view name;
    bool randpick::Mechanisms::*on;
  };
  const Named all[] = {
      {"count-newlines", &randpick::Mechanisms::count_newlines},
      {"tuned-count", &randpick::Mechanisms::tuned_count},
      {"flush-before-refill", &randpick::Mechanisms::flush_before_refill},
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
  randpick::Mechanisms mechanisms;
  while (args.size() >= 2 && std::strcmp(args[0], "--without") == 0) {
    if (!TurnOff(args[1], mechanisms)) {
      common::Complain(std::string("no such mechanism: ") + args[1]);
      return 2;
    }
    args = args.subspan(2);
  }
  if (args.size() < 2) {
    common::WriteUsage(out, common::ProgramName(), " [--without MECHANISM]... n m\n");
    return common::kUsageStatus;
  }
  return randpick::SampleLines(STDIN_FILENO, static_cast<uint64_t>(std::time(nullptr)),
                               common::LenientInt(args[0]), common::LenientInt(args[1]), out,
                               mechanisms);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "randpick_variant", Variant);
}
