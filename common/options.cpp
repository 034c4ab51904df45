#include "common/options.h"

#include <string>

#include "common/decimal.h"

namespace common {

namespace {

constexpr std::string_view kSamplingUsage =
    "  Options, before the arguments:\n"
    "  --count     print only the number of lines that the arguments give\n"
    "  --sample=M  print M of those lines, chosen uniformly at random\n"
    "  --seed=S    choose repeatably: the same S gives the same lines\n"
    "  --part=I/K  print the I-th of K slices of those lines, 1 <= I <= K\n"
    "  --from=R    print those lines from the one of rank R on (0: the first)\n";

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

// I/K with 1 <= I <= K.
Refusal TakePart(std::string_view option, std::string_view value, std::optional<Part>& part) {
  const size_t slash = value.find('/');
  const std::optional<uint64_t> index = ParseUnsigned(value.substr(0, slash));
  const std::optional<uint64_t> count =
      slash == std::string_view::npos ? std::nullopt : ParseUnsigned(value.substr(slash + 1));
  if (index && count && *index >= 1 && *index <= *count) {
    part = Part{*index, *count};
    return {};
  }
  return Refusal::Because("--part takes I/K, whole numbers with 1 <= I <= K: " +
                          std::string(option));
}

// Digits alone, of any number.
Refusal TakeDigits(std::string_view option, std::string_view value,
                   std::optional<std::string>& digits) {
  bool all_digits = !value.empty();
  for (char c : value) all_digits = all_digits && IsDigit(static_cast<unsigned char>(c));
  if (all_digits) {
    digits = std::string(value);
    return {};
  }
  return Refusal::Because("--from takes a whole number from 0 on: " + std::string(option));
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
  if (std::optional<std::string_view> value = ValueOf(option, "--part"); sampling && value) {
    return TakePart(option, *value, options.part);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--from"); sampling && value) {
    return TakeDigits(option, *value, options.from);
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
  if (options.sample && (options.part || options.from)) {
    return Refusal::Because(std::string(options.part ? "--part" : "--from") +
                            " and --sample cannot be given together");
  }
  if (options.part && options.from) {
    return Refusal::Because("--part and --from cannot be given together");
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
