// The examples of the documents, run: every page of docs/ (the man pages
// among them) and the README marks the blocks it shows so that they can be
// checked against the installed programs, byte for byte.
//
// In Markdown, an HTML comment on the line before a fenced block:
//   <!-- file NAME -->     the block is written to NAME
//   <!-- run COMMAND -->   the block is what COMMAND prints on standard output
//   <!-- script -->        the block is commands, which are run
// and on a line of its own:
//   <!-- check COMMAND --> COMMAND must succeed (grep a view, compare files)
// In a man page the same words follow a comment, .\" file NAME and so on,
// before a block between .EX and .EE (or .nf and .fi); the block's escapes
// \- \e \(aq \& are read as the characters they print.
//
// A page's commands run in order in one fresh folder with a copy of
// examples/, the programs (adjoint, zelview, zelcheck, and adjoint-c,
// c2zel and zel2c when they are built) first on PATH and the folder of the
// run-time header ad_adj.h in ADJOINT_INCLUDE; each must exit 0 with
// nothing on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_text.h"

namespace fs = std::filesystem;

namespace {

using testfiles::readFile;

struct Example {
  enum Kind { FILE, RUN, CHECK, SCRIPT } kind;
  std::string argument;  // the file name or the command
  std::string block;     // the block's text, every line with its newline
  int line;              // of the marker, for the messages
};

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The text a line of a man page's example block prints.
std::string unescapedTroff(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    char c = line[++i];
    if (c == '-' || c == 'e' || c == '\\')
      out += c == '-' ? '-' : '\\';
    else if (c == '&')
      continue;
    else if (c == '(' && line.compare(i + 1, 2, "aq") == 0)
      out += '\'', i += 2;
    else
      out += '\\', out += c;
  }
  return out;
}

// The marker of a line: its kind and argument; false for other lines.
bool marker(const std::string& line, bool troff, Example& example) {
  std::string text;
  if (troff) {
    if (!startsWith(line, ".\\\" ")) return false;
    text = trimmed(line.substr(4));
  } else {
    std::string t = trimmed(line);
    if (!startsWith(t, "<!-- ") || t.size() < 9 || t.compare(t.size() - 3, 3, "-->") != 0) return false;
    text = trimmed(t.substr(5, t.size() - 8));
  }
  if (text == "script") {
    example.kind = Example::SCRIPT;
    return true;
  }
  for (auto [word, kind] : {std::pair<const char*, Example::Kind>{"file ", Example::FILE},
                            {"run ", Example::RUN}, {"check ", Example::CHECK}})
    if (startsWith(text, word)) {
      example.kind = kind;
      example.argument = trimmed(text.substr(std::string(word).size()));
      return true;
    }
  return false;
}

std::vector<Example> examplesOf(const fs::path& page) {
  bool troff = page.extension() == ".1";
  std::vector<std::string> lines;
  std::istringstream in(readFile(page));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Example> examples;
  for (size_t i = 0; i < lines.size(); ++i) {
    Example example;
    if (!marker(lines[i], troff, example)) continue;
    example.line = static_cast<int>(i + 1);
    if (example.kind != Example::CHECK) {
      size_t open = i + 1;
      while (open < lines.size() && troff && startsWith(lines[open], ".\\\"")) ++open;  // more comments
      bool fenced = open < lines.size() && !troff && startsWith(trimmed(lines[open]), "```");
      bool troffBlock = open < lines.size() && troff && (lines[open] == ".EX" || lines[open] == ".nf");
      EXPECT_TRUE(fenced || troffBlock) << page << ":" << example.line << ": no block after the marker";
      if (!fenced && !troffBlock) continue;
      // A fenced block inside a list is indented as its fence is.
      size_t indent = fenced ? lines[open].find('`') : 0;
      size_t close = open + 1;
      for (; close < lines.size(); ++close) {
        if (fenced && startsWith(trimmed(lines[close]), "```")) break;
        if (troffBlock && (lines[close] == ".EE" || lines[close] == ".fi")) break;
        std::string line = lines[close];
        line.erase(0, std::min(indent, line.find_first_not_of(' ')));
        example.block += (troff ? unescapedTroff(line) : line) + "\n";
      }
      EXPECT_LT(close, lines.size()) << page << ":" << example.line << ": the block is not closed";
      i = close;
    }
    examples.push_back(example);
  }
  return examples;
}

std::vector<fs::path> pages() {
  std::vector<fs::path> found{fs::path(SOURCE_DIR) / "README.md"};
  for (const char* dir : {"docs", "docs/man"})
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / dir))
      if (entry.path().extension() == ".md" || entry.path().extension() == ".1") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

CommandResult runIn(const fs::path& dir, const std::string& command) {
  std::ofstream(dir / ".command.sh", std::ios::binary) << command << "\n";
  std::string full = "cd '" + dir.string() + "' && ADJOINT_INCLUDE='" RUNTIME_INCLUDE_DIR "' PATH='" +
                     PROGRAM_DIRS + "':\"$PATH\" sh ./.command.sh" +
                     " > .stdout 2> .stderr";
  int raw = std::system(full.c_str());
  CommandResult run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir / ".stdout"), readFile(dir / ".stderr")};
  fs::remove(dir / ".command.sh");
  fs::remove(dir / ".stdout");
  fs::remove(dir / ".stderr");
  return run;
}

class Page : public ::testing::TestWithParam<fs::path> {};

TEST_P(Page, ExamplesPrintWhatThePageShows) {
  const fs::path page = GetParam();
  const fs::path work = fs::temp_directory_path() / ("adjoint-docs-" + std::to_string(::getpid()) + "-" +
                                                     page.filename().string());
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(fs::path(SOURCE_DIR) / "examples", work / "examples", fs::copy_options::recursive);
  for (const Example& example : examplesOf(page)) {
    std::string where = page.filename().string() + ":" + std::to_string(example.line);
    if (example.kind == Example::FILE) {
      std::ofstream(work / example.argument, std::ios::binary) << example.block;
      continue;
    }
    if (example.kind == Example::SCRIPT) {
      CommandResult run = runIn(work, example.block);
      EXPECT_EQ(run.status, 0) << where << ": the script\n" << run.err;
      EXPECT_EQ(run.err, "") << where << ": the script";
      continue;
    }
    CommandResult run = runIn(work, example.argument);
    EXPECT_EQ(run.status, 0) << where << ": " << example.argument << "\n" << run.err;
    EXPECT_EQ(run.err, "") << where << ": " << example.argument;
    if (example.kind == Example::RUN) {
      EXPECT_EQ(run.out, example.block) << where << ": " << example.argument;
    }
  }
  if (!HasFailure()) fs::remove_all(work);
}

// The pages that show what the programs print are checked at all.
TEST(Pages, ShowRunExamples) {
  for (const char* name : {"README.md", "docs/README.md", "docs/zelview.md", "docs/worked-example.md", "docs/runtime-library.md",
                           "docs/zel-text-form.md", "docs/messages.md", "docs/zelcheck.md", "docs/man/adjoint.1",
                           "docs/man/zelview.1", "docs/man/zelcheck.1", "docs/c-subset.md",
                           "docs/c-tutorial.md", "docs/man/adjoint-c.1", "docs/man/c2zel.1", "docs/man/zel2c.1"}) {
    std::vector<Example> examples = examplesOf(fs::path(SOURCE_DIR) / name);
    EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                            [](const Example& e) { return e.kind != Example::FILE; }))
        << name << " runs no example";
  }
}

INSTANTIATE_TEST_SUITE_P(Docs, Page, ::testing::ValuesIn(pages()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           std::string name = fs::relative(info.param, SOURCE_DIR).string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
