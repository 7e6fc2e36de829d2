// The one kind of failure of the C chain: where it is and what it is.
//
// The front end throws one for a construct it refuses (refuse), zel2c for
// every fault it finds itself, c2zel and adjoint-c for a command line or a
// file they cannot take. Each program prints it as one line, in one place
// of its main (failureLine). It does not depend on libclang, so that every
// program of the chain can use it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace cfront {

struct ChainFailure {
  // A byte offset not (yet) known.
  static constexpr std::size_t NO_OFFSET = static_cast<std::size_t>(-1);

  ChainFailure() = default;
  // A failure of the run itself, or one whose text names its place.
  explicit ChainFailure(std::string what) : text(std::move(what)) {}

  std::string file;                 // the file it is in; empty: none (the run itself)
  std::size_t offset = NO_OFFSET;   // the byte offset in file, as the walks know it
  unsigned line = 0, column = 0;    // from 1 each; 0: not known
  std::string text;                 // what comes after "error: "
};

// The texts of a run that ran out of memory, in Clang's parse and after it
// (c2zel's and the generator's alike): they are the run's failures, not
// the source's, and adjoint-c tells them apart by these texts.
constexpr const char* OUT_OF_MEMORY_WHILE_PARSING = "out of memory while parsing";
constexpr const char* OUT_OF_MEMORY = "out of memory";

// A construct the front end refuses, at a byte offset of the main file.
[[noreturn]] void refuse(std::size_t offset, std::string text);

// The failure with its file named and its offset turned into a line and a
// column of that file's text.
ChainFailure placedIn(ChainFailure failure, const std::string& file, const std::string& fileText);

// The line a program prints for a failure, without its newline:
// "FILE:LINE:COL: error: TEXT" at a place in a file, "FILE: error: TEXT"
// for a file as a whole, "PROGRAM: TEXT" for a failure of the run itself.
std::string failureLine(const std::string& program, const ChainFailure& failure);

}  // namespace cfront
