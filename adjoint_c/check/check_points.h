// Where --check evaluates a function: its integer arguments, the length of
// its arrays and the values of its double inputs.
//
// A function is seen as a map from its inputs (each double parameter, each
// element of each array, in parameter order) to its outputs (each element
// of each array it may write, double *, then a double result). The check
// cannot know how long an array is, so every array of a call has the same
// length: the product of the integer arguments (each counted as at least 1),
// so that "a, n", "A, m, n" (m * n elements) and "u, n, steps" are large
// enough; a function without integer parameters gets arrays of
// NO_INTEGER_LENGTH elements, and a product above MAX_LENGTH is refused
// (--at gives other integers). An element the function never touches is an
// input or output like the others: its derivatives are zero on both sides.
//
// The points are seeded random ones (each input uniform in [0.5, 1.5), the
// integer arguments DEFAULT_INTEGER) or those of an --at file, whose lines
// read "F [NAME=VALUE]... X1 X2 ...": the function's name, any of its
// integer arguments by name (the others DEFAULT_INTEGER), then all of its
// inputs in order; empty lines and lines starting with '#' are skipped. A
// function the file has no line for is checked at random points.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/derivative_signature.h"

namespace adjoint_c {

constexpr long DEFAULT_INTEGER = 3;
constexpr long NO_INTEGER_LENGTH = 4;
constexpr long MAX_LENGTH = 100000;

struct CheckPoint {
  std::vector<long> integers;  // one per Integer parameter, in order
  long length = 0;             // of every array (arrayLength)
  std::vector<double> inputs;
};

// The arrays' length for these integer arguments; 0 when above MAX_LENGTH.
long arrayLength(const std::vector<long>& integers);

// How many inputs and outputs the function has with arrays of length.
std::size_t inputCount(const DerivativeSignature& sig, long length);
std::size_t outputCount(const DerivativeSignature& sig, long length);

// count points of the function, from seed (the same seed, the same points).
std::vector<CheckPoint> randomPoints(const DerivativeSignature& sig, int count, std::uint64_t seed);

// The points of an --at file, by function name. Throws a cfront::ChainFailure
// naming the file and line of a line it cannot take.
std::map<std::string, std::vector<CheckPoint>> readPointsFile(const std::string& path,
                                                              const std::vector<DerivativeSignature>& sigs);

}  // namespace adjoint_c
