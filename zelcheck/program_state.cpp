// Drawing variables, reading constants, passive functions and comparing
// states, shared by the reference and the block evaluator.
#include "program_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zelcheck {

namespace {

// Takes what strtod left unread: "1.5f" leaves "f" and passes, "1.5fl" leaves two characters and
// does not. The test for the empty rest comes first, as rest[1] would otherwise lie past the
// terminator.
bool isSuffix(const char* rest) {
  return rest[0] == '\0' ||
         (rest[1] == '\0' && (rest[0] == 'f' || rest[0] == 'F' || rest[0] == 'l' || rest[0] == 'L'));
}

// Each step can be undone on 64 bits, so different inputs always give different outputs.
uint64_t splitmix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// FNV-1a over the name's bytes.
uint64_t nameHash(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

// Uniform in [0, 1) from the top 53 bits.
double unit(uint64_t bits) { return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0); }

template <typename Map>
std::vector<std::string> sortedNames(const Map& map) {
  std::vector<std::string> names;
  names.reserve(map.size());
  for (const auto& entry : map) names.push_back(entry.first);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Mixing b first makes the order of the arguments count and keeps equal arguments from cancelling
// to zero.
uint64_t mixSeed(uint64_t a, uint64_t b) { return splitmix(a ^ splitmix(b)); }

// The value depends on seed and name alone, so two states with one seed agree whatever order they
// draw in. The magnitude lies in [0.5, 2), away from zero: a unit of 0.5 gives 0.5 + 0.75 = 1.25.
// The sign comes from a further mix.
double drawnValue(uint64_t seed, const std::string& name) {
  uint64_t bits = splitmix(seed ^ nameHash(name));
  double magnitude = 0.5 + 1.5 * unit(bits);
  return (splitmix(bits) & 1) ? magnitude : -magnitude;
}

// Fills out at the size the caller gave it, with components in [-1, 1). The complemented seed
// keeps the sequence apart from the one drawnValue starts for the same name. Each component
// follows from the one before, so a longer vector begins with the components of a shorter one.
void drawDerivative(uint64_t seed, const std::string& name, std::vector<double>& out) {
  uint64_t bits = splitmix(~seed ^ nameHash(name));
  for (double& component : out) {
    bits = splitmix(bits);
    component = 2.0 * unit(bits) - 1.0;
  }
}

double& ProgramState::value(const std::string& name) {
  auto found = values.find(name);
  if (found != values.end()) return found->second;
  // Without drawUnknown a name must already have been stored; reading another one is an error
  // instead of a fresh input.
  if (!drawUnknown) throw EvaluationError("unknown variable " + name);
  return values.emplace(name, drawnValue(seed, name)).first->second;
}

std::vector<double>& ProgramState::derivative(const std::string& name) {
  auto found = derivatives.find(name);
  if (found != derivatives.end()) return found->second;
  if (!drawUnknown) throw EvaluationError("no derivative object for " + name);
  std::vector<double>& d = derivatives.emplace(name, std::vector<double>(gradientSize)).first->second;
  drawDerivative(seed, name, d);
  return d;
}

// Without a kept scale the magnitude of the value itself serves, and looking that up may draw the
// variable or throw, as value does.
double ProgramState::valueScale(const std::string& name) {
  auto found = valueScales.find(name);
  return found != valueScales.end() ? found->second : std::fabs(value(name));
}

double ProgramState::derivativeScale(const std::string& name, size_t i) {
  auto found = derivativeScales.find(name);
  if (found != derivativeScales.end() && i < found->second.size()) return found->second[i];
  const std::vector<double>& d = derivative(name);
  return i < d.size() ? std::fabs(d[i]) : 0.0;
}

// Call this after the new value is stored, since the scale is weighed against the current one.
// Only a scale well above the result, as cancellation leaves it, is kept; otherwise the entry of
// an earlier assignment must go, or it would loosen later comparisons.
void ProgramState::setValueScale(const std::string& name, double scale) {
  if (scale > KEPT_SCALE_FACTOR * std::fabs(value(name)))
    valueScales[name] = scale;
  else
    valueScales.erase(name);
}

// One cancelled component is enough to keep the scales of the whole vector. As with setValueScale,
// the new derivative must be in place first.
void ProgramState::setDerivativeScales(const std::string& name, const std::vector<double>& scales) {
  const std::vector<double>& d = derivative(name);
  bool cancelled = false;
  for (size_t i = 0; i < scales.size() && i < d.size() && !cancelled; ++i)
    cancelled = scales[i] > KEPT_SCALE_FACTOR * std::fabs(d[i]);
  if (cancelled)
    derivativeScales[name] = scales;
  else
    derivativeScales.erase(name);
}

void ProgramState::reset(uint64_t newSeed) {
  values.clear();
  derivatives.clear();
  valueScales.clear();
  derivativeScales.clear();
  seed = newSeed;
}

// Keeps the names and storage and draws in place, which gives each name what reset and a first use
// would give. Without drawUnknown nothing could be drawn again on use, so the state is emptied
// instead.
void ProgramState::redraw(uint64_t newSeed) {
  if (!drawUnknown) return reset(newSeed);
  seed = newSeed;
  for (auto& [name, value] : values) value = drawnValue(seed, name);
  for (auto& [name, vector] : derivatives) {
    // The gradient size may differ from the one the vector was made with, and drawDerivative fills
    // only what is there.
    vector.resize(static_cast<size_t>(gradientSize));
    drawDerivative(seed, name, vector);
  }
  valueScales.clear();
  derivativeScales.clear();
}

double constantValue(const std::string& text, int gradientSize) {
  if (text == GRADIENT_SIZE_NAME) return gradientSize;
  const char* begin = text.c_str();
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  // An end still at the start means that no number was read, as with an empty text.
  if (end == begin || !isSuffix(end)) throw EvaluationError("constant \"" + text + "\" is not a C number");
  return value;
}

std::string elementName(const std::string& array, const std::vector<double>& indices) {
  std::string name = array + "[";
  char text[40];
  for (size_t i = 0; i < indices.size(); ++i) {
    // Seventeen significant digits tell any two different doubles apart, so different indices
    // never share a name. Array a with indices 1 and 2 becomes a[1,2].
    std::snprintf(text, sizeof text, "%s%.17g", i ? "," : "", indices[i]);
    name += text;
  }
  return name + "]";
}

double passiveCall(const std::string& name, const std::vector<double>& args) {
  uint64_t bits = splitmix(nameHash(name));
  double angle = 6.283185307179586 * unit(bits);
  for (double u : args) {
    bits = splitmix(bits);
    angle += (0.5 + unit(bits)) * u;
  }
  return 1.0 + 0.5 * std::sin(angle);
}

bool closeEnough(double expected, double actual, double scale) {
  scale = std::max({std::fabs(expected), std::fabs(actual), scale});
  // The floor lets tiny differences around zero pass, where a relative bound would shrink to
  // nothing. A NaN on either side makes the comparison false, so it counts as a difference.
  return std::fabs(expected - actual) <= RELATIVE_TOLERANCE * scale + ABSOLUTE_FLOOR;
}

std::string formatNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string formatVector(const std::vector<double>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + formatNumber(v[i]);
  return out + "]";
}

namespace {

// The first components of v and component at with its index.
std::string shortened(const std::vector<double>& v, size_t at) {
  const size_t head = SHOWN_COMPONENTS / 2;
  std::string out = "[";
  for (size_t i = 0; i < head && i < v.size(); ++i) out += (i ? ", " : "") + formatNumber(v[i]);
  if (at >= head && at < v.size()) out += ", ..., " + std::to_string(at) + ": " + formatNumber(v[at]);
  if (at + 1 < v.size() || at < head) out += ", ...";
  return out + "] (" + std::to_string(v.size()) + " components)";
}

}  // namespace

std::string formatVectors(const std::vector<double>& expected, const std::vector<double>& actual) {
  if (expected.size() <= SHOWN_COMPONENTS && actual.size() <= SHOWN_COMPONENTS)
    return "expected " + formatVector(expected) + ", actual " + formatVector(actual);
  size_t worst = 0;
  // Starts below any difference, so that even a first difference of zero is taken.
  double most = -1.0;
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    double off = std::fabs(expected[i] - actual[i]);
    if (off > most || std::isnan(off)) {
      // Infinity stands for NaN here, because no finite difference found later can exceed it and
      // displace the component.
      most = std::isnan(off) ? INFINITY : off;
      worst = i;
    }
  }
  return "expected " + shortened(expected, worst) + ", actual " + shortened(actual, worst);
}

std::string compareStates(const ProgramState& expected, const ProgramState& actual) {
  // With equal counts, finding each expected name in actual below proves that the sets of names
  // are the same.
  if (expected.values.size() != actual.values.size() || expected.derivatives.size() != actual.derivatives.size())
    return "the states hold different sets of variables";
  // Sorted names make the first difference reported independent of the order in the map.
  for (const std::string& name : sortedNames(expected.values)) {
    double value = expected.values.at(name);
    auto found = actual.values.find(name);
    if (found == actual.values.end()) return "variable " + name + " is missing";
    if (!closeEnough(value, found->second))
      return "value of " + name + ": expected " + formatNumber(value) + ", got " + formatNumber(found->second);
  }
  for (const std::string& name : sortedNames(expected.derivatives)) {
    const std::vector<double>& vector = expected.derivatives.at(name);
    auto found = actual.derivatives.find(name);
    if (found == actual.derivatives.end()) return "derivative of " + name + " is missing";
    // Vectors of different lengths differ without a look at their components.
    bool same = vector.size() == found->second.size();
    for (size_t i = 0; same && i < vector.size(); ++i) same = closeEnough(vector[i], found->second[i]);
    if (!same)
      return "derivative of " + name + ": expected " + formatVector(vector) + ", got " + formatVector(found->second);
  }
  return "";
}

}  // namespace zelcheck
