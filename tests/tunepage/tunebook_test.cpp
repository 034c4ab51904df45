// The taking apart of ABC files into tunes, and the shaping of a tune's rendered sound.
#include "tunepage/tunebook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tunepage/page.h"
#include "tunepage/sound.h"

namespace {

TEST(SplitTunes, TunesHeadersAndRefusals) {
  struct Case {
    std::string text;
    std::string refusal;
    std::vector<std::string> texts;   // each tune's own text
    std::vector<std::string> titles;  // and its title
    std::vector<size_t> first_lines;  // and where its X: line is in the file
  };
  const Case cases[] = {
      {"X: 1\nT: One\nK: C\nCDEF|\n", "", {"X: 1\nT: One\nK: C\nCDEF|\n"}, {"One"}, {1}},
      // Carriage returns go, a missing last line feed is added, blanks around a title go.
      {"X:1\r\nT:  Two  \r\nK:C\r\nC", "", {"X:1\nT:  Two  \nK:C\nC\n"}, {"Two"}, {1}},
      // A header, text between tunes, and a tune that ends at the next X: line.
      {"%abc-2.1\nM: 3/4\n\nX: 1\nK: C\nC|\n\nwords\n\nX: 2\nT: B\nT: Second title\nK: D\nD|\n"
       "X: 3\nK: E\nE|\n",
       "",
       {"%abc-2.1\nM: 3/4\n\nX: 1\nK: C\nC|\n",
        "%abc-2.1\nM: 3/4\n\nX: 2\nT: B\nT: Second title\nK: D\nD|\n",
        "%abc-2.1\nM: 3/4\n\nX: 3\nK: E\nE|\n"},
       {"", "B", ""},
       {4, 10, 15}},
      // A first block that holds a tune is no header.
      {"T: before\nX: 1\nK: C\nC|\n", "", {"X: 1\nK: C\nC|\n"}, {""}, {2}},
      {"", "not ABC: no tune in it (no line starts with X:)", {}, {}, {}},
      {"T: no X\nK: C\nCDE|\n", "not ABC: no tune in it (no line starts with X:)", {}, {}, {}},
      {" X: 1\nK: C\n", "not ABC: no tune in it (no line starts with X:)", {}, {}, {}},
      {std::string("X: 1\n\0", 6), "not ABC: a NUL byte at byte 6, so not a text", {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<tunepage::Tune> tunes;
    const common::Refusal refusal = tunepage::SplitTunes(c.text, tunes);
    EXPECT_EQ(refusal.reason(), c.refusal) << c.text;
    ASSERT_EQ(tunes.size(), c.texts.size()) << c.text;
    for (size_t i = 0; i < tunes.size(); ++i) {
      EXPECT_EQ(tunes[i].text, c.texts[i]) << c.text;
      EXPECT_EQ(tunes[i].title, c.titles[i]) << c.text;
      EXPECT_EQ(tunes[i].first_line, c.first_lines[i]) << c.text;
    }
  }
}

TEST(SplitTunes, LinesOfATunesTextAreFoundInItsFile) {
  std::vector<tunepage::Tune> tunes;
  ASSERT_FALSE(tunepage::SplitTunes("%header\n\nX: 1\nK: C\nC|\n\nX: 2\nK: D\nD|\n", tunes));
  ASSERT_EQ(tunes.size(), 2u);
  // The second tune's text: %header, the blank line, X: 2, K: D, D|.
  const size_t file_lines[] = {1, 7, 7, 8, 9, 9};
  for (size_t line = 1; line <= 6; ++line) {
    EXPECT_EQ(tunepage::FileLine(tunes[1], line), file_lines[line - 1]) << line;
  }
}

TEST(HtmlEscaped, EveryMarkupCharacter) {
  EXPECT_EQ(tunepage::HtmlEscaped("a<b>&\"c'</pre>"), "a&lt;b&gt;&amp;&quot;c&#39;&lt;/pre&gt;");
}

TEST(SoundShape, EndsWhereItFallsSilentAndIsBroughtToOneLoudness) {
  struct Case {
    std::vector<int16_t> samples;  // two channels
    int32_t peak;
    size_t frames;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{0, 0, 0, 0}, 0, 0},
      {{1000, -2000, 30, 0, 0, 0}, 2000, 2},  // 30 is above a hundredth of 2000
      {{1000, -2000, 20, 0, 0, 0}, 2000, 1},  // 20 is not
      {{0, 0, 0, -32768}, 32768, 2},
  };
  for (const Case& c : cases) {
    const tunepage::SoundShape shape = tunepage::ShapeOf(c.samples);
    EXPECT_EQ(shape.peak, c.peak) << c.samples.size();
    EXPECT_EQ(shape.frames, c.frames) << c.samples.size();
  }
  EXPECT_DOUBLE_EQ(tunepage::GainFor(0), 1);
  EXPECT_DOUBLE_EQ(tunepage::GainFor(29000), 1);
  EXPECT_DOUBLE_EQ(tunepage::GainFor(14500), 2);
  EXPECT_DOUBLE_EQ(tunepage::GainFor(1), tunepage::kMostGain);
  EXPECT_EQ(tunepage::Scaled(-32768, 1), -32768);
  EXPECT_EQ(tunepage::Scaled(20000, 2), 32767);
  EXPECT_EQ(tunepage::Scaled(-20000, 2), -32768);
  EXPECT_EQ(tunepage::Scaled(3, 1.5), 5);
}

}  // namespace
