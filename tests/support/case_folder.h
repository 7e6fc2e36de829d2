// The harness shared by the tables of command cases: each case is a folder
// with the files a command reads, an optional args file, and the expected
// stdout, stderr and status side by side. The command runs in a fresh copy
// of the folder, so messages that name a file name it as the case does.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"

namespace casefolder {

namespace fs = std::filesystem;

using testfiles::readFile;

inline std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The case folders below dir, sorted.
inline std::vector<std::string> caseNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh work folder holding copies of those of files the case has.
inline fs::path freshCopy(const fs::path& source, const std::string& prefix,
                          std::initializer_list<const char*> files) {
  const fs::path work = fs::temp_directory_path() /
                        (prefix + std::to_string(::getpid()) + "-" + source.filename().string());
  fs::remove_all(work);
  fs::create_directories(work);
  for (const char* file : files)
    if (fs::exists(source / file)) fs::copy_file(source / file, work / file);
  return work;
}

// Runs binary in work with the case's args (defaultArgs without an args
// file), its streams into stdout.actual and stderr.actual, and checks the
// exit status and both streams against the case. Returns false when the
// command did not exit normally.
inline bool runAndCompareStreams(const fs::path& source, const fs::path& work, const std::string& binary,
                                 const std::string& defaultArgs) {
  bool hasArgs = false;
  std::string args = trimmed(readFile(source / "args", &hasArgs));
  if (!hasArgs) args = defaultArgs;
  std::string command = "cd '" + work.string() + "' && '" + binary + "' " + args +
                        " > stdout.actual 2> stderr.actual";
  int raw = std::system(command.c_str());
  if (!WIFEXITED(raw)) {
    ADD_FAILURE() << "the command did not exit normally: " << command;
    return false;
  }
  bool hasStatus = false;
  std::string status = trimmed(readFile(source / "status", &hasStatus));
  EXPECT_EQ(WEXITSTATUS(raw), hasStatus ? std::stoi(status) : 0);
  EXPECT_EQ(readFile(work / "stdout.actual"), readFile(source / "stdout"));
  EXPECT_EQ(readFile(work / "stderr.actual"), readFile(source / "stderr"));
  return true;
}

}  // namespace casefolder
