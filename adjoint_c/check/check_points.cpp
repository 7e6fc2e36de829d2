// The points of --check (see check_points.h).
#include "check/check_points.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cfront/chain_failure.h"

namespace adjoint_c {
namespace {

// Builds the points at which a function is evaluated, either drawn from a seeded generator or
// parsed from the lines of a file. Both ways fix the integer arguments first, since their product
// gives the array length, and that length gives how many inputs must follow. A length over the
// limit or a line that cannot be taken throws a ChainFailure, so no partial list is returned.
std::size_t integerCount(const DerivativeSignature& sig) {
  std::size_t count = 0;
  for (const CheckedParam& p : sig.params) count += p.role == ParamRole::Integer;
  return count;
}

// A point with the given integers and no inputs yet; throws when the arrays
// would be too long.
CheckPoint pointWith(const DerivativeSignature& sig, std::vector<long> integers) {
  CheckPoint point;
  point.integers = std::move(integers);
  point.length = arrayLength(point.integers);
  // Each factor counts as at least 1, so a real length is never 0, and 0 can stand for a product
  // over the limit.
  if (point.length == 0)
    throw cfront::ChainFailure(sig.function + ": its arrays would have more than " + std::to_string(MAX_LENGTH) +
                               " elements (the product of its integer arguments)");
  return point;
}

// The next number of a splitmix64 sequence: the same on every platform,
// unlike the distributions of <random>.
std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// FNV-1a of the name, so that each function has points of its own.
std::uint64_t nameHash(const std::string& name) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // Bytes are taken as unsigned char so that a name hashes alike whether plain char is signed or
  // not.
  for (unsigned char c : name) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

cfront::ChainFailure lineFailure(const std::string& path, int line, const std::string& text) {
  return cfront::ChainFailure(path + ":" + std::to_string(line) + ": " + text);
}

const DerivativeSignature* named(const std::vector<DerivativeSignature>& sigs, const std::string& name) {
  for (const DerivativeSignature& sig : sigs)
    if (sig.function == name) return &sig;
  return nullptr;
}

// "n=4": the integer parameter's index among the integers and its value.
bool integerItem(const DerivativeSignature& sig, const std::string& item, std::size_t& index, long& value) {
  const std::size_t equals = item.find('=');
  if (equals == std::string::npos) return false;
  index = 0;
  for (const CheckedParam& p : sig.params) {
    if (p.role != ParamRole::Integer) continue;
    if (p.name == item.substr(0, equals)) {
      char* end = nullptr;
      value = std::strtol(item.c_str() + equals + 1, &end, 10);
      // Both tests are needed: the first turns down "n=", where strtol reads no digits, the second
      // "n=4x", where it stops early.
      return end != item.c_str() + equals + 1 && *end == '\0';
    }
    ++index;
  }
  return false;
}

CheckPoint pointOfLine(const DerivativeSignature& sig, std::istringstream& items, const std::string& path,
                       int line) {
  std::vector<long> integers(integerCount(sig), DEFAULT_INTEGER);
  std::vector<std::string> numbers;
  std::string item;
  while (items >> item) {
    std::size_t index = 0;
    long value = 0;
    if (item.find('=') == std::string::npos) {
      numbers.push_back(item);
    } else if (integerItem(sig, item, index, value)) {
      integers[index] = value;
    } else {
      throw lineFailure(path, line, "'" + item + "' is not NAME=VALUE of an integer parameter of " + sig.function);
    }
  }
  // The numbers wait as text until here because NAME=VALUE items may stand anywhere after the
  // function's name, and the count wanted depends on them: for "double *a, int n", n=4 asks for 4
  // inputs.
  CheckPoint point = pointWith(sig, integers);
  const std::size_t wanted = inputCount(sig, point.length);
  if (numbers.size() != wanted)
    throw lineFailure(path, line, sig.function + " takes " + std::to_string(wanted) + " inputs here (arrays of " +
                                      std::to_string(point.length) + "), not " + std::to_string(numbers.size()));
  for (const std::string& number : numbers) {
    char* end = nullptr;
    point.inputs.push_back(std::strtod(number.c_str(), &end));
    if (end == number.c_str() || *end != '\0') throw lineFailure(path, line, "'" + number + "' is not a number");
  }
  return point;
}

}  // namespace

long arrayLength(const std::vector<long>& integers) {
  if (integers.empty()) return NO_INTEGER_LENGTH;
  long length = 1;
  for (long value : integers) {
    // Zero and negative values count as 1: {3, 0, 5} gives 3 * 1 * 5 = 15.
    length *= value > 1 ? value : 1;
    if (length > MAX_LENGTH || value > MAX_LENGTH) return 0;
  }
  return length;
}

// With length 3, "double x, double *a, const double *b, int n" has 1 + 3 + 3 + 0 = 7 inputs.
std::size_t inputCount(const DerivativeSignature& sig, long length) {
  std::size_t count = 0;
  for (const CheckedParam& p : sig.params)
    count += p.role == ParamRole::Scalar ? 1 : p.role == ParamRole::Integer ? 0 : static_cast<std::size_t>(length);
  return count;
}

// A const array is only read and adds nothing here: the example of inputCount has 3 outputs, or 4
// with a double result.
std::size_t outputCount(const DerivativeSignature& sig, long length) {
  std::size_t count = sig.returnsDouble ? 1 : 0;
  for (const CheckedParam& p : sig.params) count += p.role == ParamRole::Array ? static_cast<std::size_t>(length) : 0;
  return count;
}

std::vector<CheckPoint> randomPoints(const DerivativeSignature& sig, int count, std::uint64_t seed) {
  // One state runs through all the points, so each goes on where the last stopped, and asking for
  // more points leaves the earlier ones unchanged.
  std::uint64_t state = seed ^ nameHash(sig.function);
  std::vector<CheckPoint> points;
  for (int k = 0; k < count; ++k) {
    CheckPoint point = pointWith(sig, std::vector<long>(integerCount(sig), DEFAULT_INTEGER));
    const std::size_t inputs = inputCount(sig, point.length);
    // The shift leaves 53 bits, as many as a double holds exactly, and the factor 2^-53 scales
    // them to a fraction from 0 up to 1.
    for (std::size_t j = 0; j < inputs; ++j)
      point.inputs.push_back(0.5 + static_cast<double>(nextRandom(state) >> 11) * 0x1.0p-53);
    points.push_back(point);
  }
  return points;
}

std::map<std::string, std::vector<CheckPoint>> readPointsFile(const std::string& path,
                                                              const std::vector<DerivativeSignature>& sigs) {
  std::ifstream in(path);
  if (!in) throw cfront::ChainFailure("cannot read the points of --at: " + path);
  std::map<std::string, std::vector<CheckPoint>> points;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream items(text);
    std::string name;
    if (!(items >> name) || name[0] == '#') continue;
    const DerivativeSignature* sig = named(sigs, name);
    if (!sig) throw lineFailure(path, line, "'" + name + "' is not a function the check differentiates");
    // The stream already stands past the name, so only the items are left to read; several lines
    // for one function add their points in file order.
    points[name].push_back(pointOfLine(*sig, items, path, line));
  }
  return points;
}

}  // namespace adjoint_c
