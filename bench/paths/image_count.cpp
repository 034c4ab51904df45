// quadpath's count by the method of images alone (paths/images.h), whatever the lattice, kept to
// measure where the images and the table's layers each are the faster:
//   paths_image_count [--series] nc nr x y a b n
// The arguments must pass the programs' checks; any length is taken.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "common/big.h"
#include "common/output.h"
#include "paths/images.h"
#include "paths/paths.h"

int main(int argc, char** argv) {
  const bool series = argc > 1 && std::string_view(argv[1]) == "--series";
  if (argc < 8 + (series ? 1 : 0)) {
    std::fputs("usage: paths_image_count [--series] nc nr x y a b n\n", stderr);
    return 2;
  }
  const std::vector<std::string_view> numbers(argv + 1 + (series ? 1 : 0),
                                              argv + 8 + (series ? 1 : 0));
  paths::Setting setting;
  if (paths::SetArguments(numbers, setting, INT32_MAX)) return 2;
  const paths::ImageCount images(setting);
  common::Output out(STDOUT_FILENO);
  for (int64_t length = series ? 0 : setting.length; length <= setting.length; ++length) {
    if (series) {
      out.WriteInt(length);
      out.Put(' ');
    }
    common::WriteBig(out, images.Count(static_cast<int32_t>(length)));
    out.Put('\n');
  }
  return out.FlushOrError() == 0 ? 0 : 1;
}
