// Checking a generated file against its input, statement by statement.
//
// The checker pairs each statement of INPUT with its block in GENERATED
// (pairing.h), runs the block at seeded random points and compares the
// result with the dual-number reference. With the program option it
// instead carries one state per point from block to block, as the compiled
// program would, against a dual-number run of the whole statement
// sequence. The report is only handed out once the pairing has succeeded,
// so that files that do not pair give one error line and nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace zelcheck {

// Directions of the derivative objects when GRAD_MAX is not a number from 1
// to MAX_DIRECTIONS.
constexpr int DEFAULT_DIRECTIONS = 3;
constexpr int MAX_DIRECTIONS = 1000;

struct CheckOptions {
  uint64_t seed = 1;
  int points = 3;      // random points per statement
  bool program = false;
};

struct CheckResult {
  int status = 0;      // 0 all agree, 1 something differs or the files do not pair
  std::string report;  // for standard output: one line per finding, then the summary line
  std::string error;   // for standard error: why the files could not be checked
  long errorLine = 0;  // the line of GENERATED the error is about (0: none)
};

CheckResult checkFiles(const std::string& inputPath, const std::string& generatedPath, const CheckOptions& options);

// The number of directions that a GRAD_MAX text gives (null: absent).
int directionsOf(const char* gradMax);

}  // namespace zelcheck
