#include "common/rank_lines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/big.h"

namespace common {

namespace {

// "line N is not one of the <what>: " and the line's text, cut past kShownChars, with the
// length of a line cut.
std::string NotFound(int64_t number, std::string_view what, std::string_view shown,
                     uint64_t length) {
  std::string message =
      "line " + std::to_string(number) + " is not one of the " + std::string(what) + ": ";
  message.append(shown.substr(0, kShownChars));
  if (length > kShownChars) message += "... (" + std::to_string(length) + " characters)";
  return message;
}

}  // namespace

int PrintRanks(Input& in, size_t most_chars, std::string_view what, const RankOf& rank_of,
               Output& out, const Complainer& complain) {
  int status = 0;
  std::string line;
  // A piece of one character more than a line of the program can have (or than a message
  // shows): its line feed, or the first character too many.
  const size_t room = std::max(std::min(most_chars, SIZE_MAX - 1), kShownChars) + 1;
  // The ranks go out before the input is waited for, so that a user who types walks or a program
  // that writes them a few at a time sees each answered, and before a line is named on standard
  // error, so that the two keep their order where they meet.
  for (int64_t number = 1;; ++number) {
    if (!in.HasBuffered()) out.Flush();
    if (!in.ReadLinePiece(line, room)) break;
    const bool ended = line.back() == '\n';
    if (ended) line.pop_back();
    std::optional<mpz_class> rank;
    uint64_t length = line.size();
    if (ended || line.size() < room) {
      rank = rank_of(line);
    } else {
      // Too long to be one of the lines: the rest is passed, only counted.
      for (int c = in.Get(); c != Input::kEnd && c != '\n'; c = in.Get()) ++length;
    }
    if (rank) {
      WriteBig(out, *rank);
      out.Put('\n');
      continue;
    }
    out.Flush();
    complain(NotFound(number, what, line, length));
    status = 1;
  }
  if (in.ReadError() != 0) {
    complain(std::string("standard input: ") + std::strerror(in.ReadError()));
    status = 1;
  }
  return status;
}

}  // namespace common
