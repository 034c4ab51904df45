#include "common/options.h"

#include <string>

#include "common/char_class.h"

namespace common {

namespace {

constexpr std::string_view kSamplingUsage =
    "  Options, before the arguments:\n"
    "  --count     print only the number of lines that the arguments give\n"
    "  --sample=M  print M of those lines, chosen uniformly at random\n"
    "  --seed=S    choose repeatably: the same S gives the same lines\n";

constexpr std::string_view kSeedUsage =
    "  Option, before the arguments:\n"
    "  --seed=S  choose repeatably: the same S gives the same lines\n";

// The value of "--name=value", or empty when option is not that option.
std::optional<std::string_view> ValueOf(std::string_view option, std::string_view name) {
  if (option.substr(0, name.size()) != name || option.size() <= name.size() ||
      option[name.size()] != '=') {
    return std::nullopt;
  }
  return option.substr(name.size() + 1);
}

Refusal TakeNumber(std::string_view option, std::string_view name, std::string_view value,
                   std::optional<uint64_t>& number) {
  number = ParseUnsigned(value);
  if (number) return {};
  return Refusal::Because(std::string(name) + " takes a whole number from 0 to " +
                          std::to_string(UINT64_MAX) + ": " + std::string(option));
}

Refusal TakeOption(std::string_view option, OptionSet set, Options& options) {
  const bool sampling = set == OptionSet::kSampling;
  if (sampling && option == "--count") {
    options.count = true;
    return {};
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--seed")) {
    return TakeNumber(option, "--seed", *value, options.seed);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--sample"); sampling && value) {
    return TakeNumber(option, "--sample", *value, options.sample);
  }
  return Refusal::Because("unknown option: " + std::string(option));
}

}  // namespace

Refusal TakeOptions(Arguments& args, OptionSet set, Options& options) {
  while (!args.empty() && std::string_view(args[0]).substr(0, 2) == "--") {
    const std::string_view option = args[0];
    args = args.subspan(1);
    if (option == "--") break;
    if (Refusal why = TakeOption(option, set, options)) return why;
  }
  if (options.count && options.sample) {
    return Refusal::Because("--count and --sample cannot be given together");
  }
  return {};
}

std::string_view OptionsUsage(OptionSet set) {
  return set == OptionSet::kSampling ? kSamplingUsage : kSeedUsage;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(static_cast<unsigned char>(c))) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace common
