// The chain's failure (chain_failure.h): thrown, placed, printed.
#include "cfront/chain_failure.h"

#include <utility>

#include "cfront/c_text.h"

namespace cfront {

void refuse(std::size_t offset, std::string text) {
  ChainFailure failure;
  failure.offset = offset;
  failure.text = std::move(text);
  throw failure;
}

// Works on its own copy, so the caller's failure stays as it was. With NO_OFFSET the line and
// column are left alone; at their default 0, failureLine then names the file without a place.
ChainFailure placedIn(ChainFailure failure, const std::string& file, const std::string& fileText) {
  failure.file = file;
  if (failure.offset != ChainFailure::NO_OFFSET) lineColumn(fileText, failure.offset, failure.line, failure.column);
  return failure;
}

std::string failureLine(const std::string& program, const ChainFailure& failure) {
  if (failure.file.empty()) return program + ": " + failure.text;
  std::string line = failure.file;
  // Lines count from 1, so 0 can only mean that no place is known.
  if (failure.line != 0) line += ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column);
  return line + ": error: " + failure.text;
}

}  // namespace cfront
