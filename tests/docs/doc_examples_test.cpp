// Every example in the README, docs/ and the manual pages that shows what a command prints is
// run here and compared, so that the docs cannot drift from the programs.
//
// An example is a block whose first line starts with "$ ": in Markdown an indented or fenced
// block, in a manual page the lines between .nf and .fi. Each "$ " line is a command (a line
// ending in "\" goes on in the next); the lines after it, up to the next command, are its
// standard output; a line "..." stands for any number of lines. The commands of a block run one
// after another with /bin/sh in a fresh folder holding a copy of examples/, with the built
// programs first on PATH. A command must end with status 0, unless it shows its standard error
// (2>&1): then its output alone is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

struct Command {
  int line = 0;                    // in the document, counted from 1
  std::string text;                // what the shell runs
  std::vector<std::string> shown;  // the lines the docs show it printing
};

struct Example {
  int line = 0;  // of its first command
  std::vector<Command> commands;
};

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A manual page's text as it reads on the page: the escapes that examples use undone.
std::string Unescaped(std::string line) {
  const std::pair<std::string, std::string> kEscapes[] = {
      {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(ga", "`"}, {"\\-", "-"}, {"\\&", ""}, {"\\e", "\\"}};
  std::string plain;
  for (size_t at = 0; at < line.size();) {
    bool replaced = false;
    for (const auto& [escape, text] : kEscapes) {
      if (line.compare(at, escape.size(), escape) == 0) {
        plain += text;
        at += escape.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += line[at++];
  }
  return plain;
}

// The example in a block of lines (the first at first_line), if the block is one.
void TakeExample(const std::vector<std::string>& block, int first_line,
                 std::vector<Example>& examples) {
  if (block.empty() || block[0].rfind("$ ", 0) != 0) return;
  Example example;
  example.line = first_line;
  for (size_t i = 0; i < block.size(); ++i) {
    const std::string& line = block[i];
    if (line.rfind("$ ", 0) == 0) {
      // Blank lines before a command separate it from the output above.
      while (!example.commands.empty() && !example.commands.back().shown.empty() &&
             example.commands.back().shown.back().empty()) {
        example.commands.back().shown.pop_back();
      }
      Command command;
      command.line = first_line + static_cast<int>(i);
      command.text = line.substr(2);
      while (!command.text.empty() && command.text.back() == '\\' && i + 1 < block.size()) {
        command.text += "\n" + block[++i];
      }
      example.commands.push_back(command);
    } else {
      example.commands.back().shown.push_back(line);
    }
  }
  examples.push_back(example);
}

// Markdown: fenced blocks, and blocks of lines indented by four blanks or more (blank lines
// within).
std::vector<Example> MarkdownExamples(const std::vector<std::string>& lines) {
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].rfind("```", 0) == 0) {
      std::vector<std::string> block;
      size_t first = ++i;
      for (; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block.push_back(lines[i]);
      ++i;
      TakeExample(block, static_cast<int>(first) + 1, examples);
      continue;
    }
    const size_t indent = lines[i].find_first_not_of(' ');
    if (indent >= 4 && indent != std::string::npos && (i == 0 || lines[i - 1].empty())) {
      // Indented as its first line is: four blanks, or more within a list.
      const std::string margin(indent, ' ');
      std::vector<std::string> block;
      size_t first = i;
      for (; i < lines.size(); ++i) {
        if (lines[i].rfind(margin, 0) == 0) {
          block.push_back(lines[i].substr(indent));
        } else if (lines[i].empty() && i + 1 < lines.size() && lines[i + 1].rfind(margin, 0) == 0) {
          block.push_back("");
        } else {
          break;
        }
      }
      TakeExample(block, static_cast<int>(first) + 1, examples);
      continue;
    }
    ++i;
  }
  return examples;
}

std::vector<Example> ManualPageExamples(const std::vector<std::string>& lines) {
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != ".nf") continue;
    std::vector<std::string> block;
    size_t first = ++i;
    for (; i < lines.size() && lines[i] != ".fi"; ++i) block.push_back(Unescaped(lines[i]));
    TakeExample(block, static_cast<int>(first) + 1, examples);
  }
  return examples;
}

// Whether the output matches the lines shown, where "..." stands for any lines.
bool Matches(const std::vector<std::string>& out, size_t at, const std::vector<std::string>& shown,
             size_t shown_at) {
  if (shown_at == shown.size()) return at == out.size();
  if (shown[shown_at] == "...") {
    for (size_t skip = at; skip <= out.size(); ++skip) {
      if (Matches(out, skip, shown, shown_at + 1)) return true;
    }
    return false;
  }
  return at < out.size() && out[at] == shown[shown_at] && Matches(out, at + 1, shown, shown_at + 1);
}

std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The tools outside the toolkit that an example may call, which a machine may lack.
std::string MissingTool(const Example& example) {
  for (const char* tool : {"abc2midi", "abcm2ps"}) {
    for (const Command& command : example.commands) {
      if (command.text.find(tool) != std::string::npos && !testing_support::HaveProgram(tool)) {
        return tool;
      }
    }
  }
  return {};
}

void RunExample(const std::string& document, const Example& example) {
  TempDir dir;
  fs::copy(fs::path(TOOLKIT_SOURCE_DIR) / "examples", dir.path(), fs::copy_options::recursive);
  for (const Command& command : example.commands) {
    const std::string script = "cd '" + dir.path() + "' && PATH='" + TOOLKIT_BIN_DIR +
                               "':\"$PATH\" && export PATH && " + command.text;
    RunResult result = testing_support::Shell(script);
    const std::string where = document + ":" + std::to_string(command.line) + ": " + command.text;
    if (command.text.find("2>&1") == std::string::npos) {
      EXPECT_EQ(result.status, 0) << where << "\n" << result.err;
    }
    EXPECT_TRUE(Matches(OutputLines(result.out), 0, command.shown, 0))
        << where << "\nprints:\n"
        << result.out << "the docs show:\n"
        << Joined(command.shown);
  }
}

std::vector<std::string> Documents() {
  const fs::path top(TOOLKIT_SOURCE_DIR);
  std::vector<std::string> documents = {"README.md"};
  for (const fs::path& folder : {top / "docs", top / "docs" / "man"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".md" || extension == ".1") {
        documents.push_back(fs::relative(entry.path(), top).string());
      }
    }
  }
  std::sort(documents.begin(), documents.end());
  return documents;
}

class DocExamples : public testing::TestWithParam<std::string> {};

TEST_P(DocExamples, PrintWhatTheyShow) {
  const std::string document = GetParam();
  const std::vector<std::string> lines = LinesOf(std::string(TOOLKIT_SOURCE_DIR) + "/" + document);
  const std::vector<Example> examples =
      document.ends_with(".1") ? ManualPageExamples(lines) : MarkdownExamples(lines);
  std::string skipped;
  for (const Example& example : examples) {
    if (std::string tool = MissingTool(example); !tool.empty()) {
      skipped += " " + document + ":" + std::to_string(example.line) + " (" + tool + ")";
      continue;
    }
    RunExample(document, example);
  }
  if (!skipped.empty()) GTEST_SKIP() << "not installed, so not run:" << skipped;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Documents, DocExamples, testing::ValuesIn(Documents()), TestName);

// The reader itself, on a small document of each kind.
TEST(DocExampleReader, FindsCommandsAndTheirOutput) {
  const std::vector<Example> markdown = MarkdownExamples(
      {"text", "", "    $ ringseq 2 3 0", "    01110100", "text", "", "    make demo", "",
       "- a list item", "", "      $ ringseq 2 2 0", "      0110", "```",
       "$ printf 'a\\nb\\n' > f \\", "  && cat f", "a", "...", "```"});
  ASSERT_EQ(markdown.size(), 3u);
  EXPECT_EQ(markdown[0].line, 3);
  EXPECT_EQ(markdown[0].commands[0].text, "ringseq 2 3 0");
  EXPECT_EQ(markdown[0].commands[0].shown, std::vector<std::string>{"01110100"});
  EXPECT_EQ(markdown[1].commands[0].shown, std::vector<std::string>{"0110"});
  EXPECT_EQ(markdown[2].commands[0].text, "printf 'a\\nb\\n' > f \\\n  && cat f");
  EXPECT_TRUE(Matches({"a", "b", "c"}, 0, markdown[2].commands[0].shown, 0));
  EXPECT_FALSE(Matches({"b"}, 0, markdown[2].commands[0].shown, 0));

  const std::vector<Example> page =
      ManualPageExamples({".nf", "$ printf \\(aqx\\en\\(aq \\-\\- y", "x", ".fi"});
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].commands[0].text, "printf 'x\\n' -- y");
}

}  // namespace
