// Property checks inside fuzz targets: a broken property aborts, so the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace fuzzing {

// Takes the text up to the next line feed off the front of data (the feed is dropped).
inline std::string_view TakeLine(std::string_view& data) {
  size_t feed = data.find('\n');
  std::string_view line = data.substr(0, feed);
  data.remove_prefix(feed == std::string_view::npos ? data.size() : feed + 1);
  return line;
}

}  // namespace fuzzing
