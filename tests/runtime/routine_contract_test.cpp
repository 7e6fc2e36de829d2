// The routines' contract (runtime/routine_contract.h) on its own and
// against the ad_adj.h that make_ad_adj_header wrote from it: names read
// back to the routines they name and odd spellings are refused, each layout
// puts every argument where the library's routines take it, and the header
// defines exactly the routines the contract names, each with the
// parameters its layout gives.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/routine_contract.h"

namespace {

using ad_adj::CallLayout;
using ad_adj::Role;
using ad_adj::Routine;

// Every routine the library defines, by the contract.
std::vector<Routine> everyRoutine() {
  std::vector<Routine> routines = {ad_adj::COPY, ad_adj::COUNTED};
  for (int k = 0; k <= ad_adj::LARGEST_ARITY; ++k) routines.push_back(ad_adj::fixed(k));
  return routines;
}

TEST(RoutineContract, NamesReadBackToTheirRoutines) {
  const std::pair<Routine, const char*> table[] = {
      {ad_adj::COPY, "ad_adj_axpy_copy"}, {ad_adj::COUNTED, "ad_adj_axpy_n"},
      {ad_adj::fixed(0), "ad_adj_axpy_0"}, {ad_adj::fixed(7), "ad_adj_axpy_7"},
      {ad_adj::fixed(10), "ad_adj_axpy_10"}, {ad_adj::fixed(999999), "ad_adj_axpy_999999"},
  };
  for (const auto& [routine, name] : table) {
    EXPECT_EQ(ad_adj::nameOf(routine), name);
    EXPECT_EQ(ad_adj::routineNamed(name), routine) << name;
  }
  for (Routine routine : everyRoutine())
    EXPECT_EQ(ad_adj::routineNamed(ad_adj::nameOf(routine)), routine) << ad_adj::nameOf(routine);
}

TEST(RoutineContract, RefusesWhatTheLibraryDoesNotSpell) {
  const char* const table[] = {"ad_adj_axpy_",   "ad_adj_axpy",    "ad_adj_axpyn",     "ad_adj_axpy_0002",
                               "ad_adj_axpy_01", "ad_adj_axpy_x",  "ad_adj_axpy_+1",   "ad_adj_axpy_-1",
                               "ad_adj_axpy_1 ", "ad_adj_axpy_N",  "ad_adj_axpy_copy2", "ad_adj_axpy_1234567",
                               "xad_adj_axpy_1", "AD_ADJ_AXPY_1", ""};
  for (const char* name : table) EXPECT_FALSE(ad_adj::routineNamed(name)) << '"' << name << '"';
}

TEST(RoutineContract, TheLibraryHasTheRoutinesUpToItsLargestArity) {
  EXPECT_TRUE(ad_adj::inLibrary(ad_adj::fixed(ad_adj::LARGEST_ARITY), ad_adj::LARGEST_ARITY));
  EXPECT_FALSE(ad_adj::inLibrary(ad_adj::fixed(ad_adj::LARGEST_ARITY + 1), ad_adj::LARGEST_ARITY));
  EXPECT_FALSE(ad_adj::inLibrary(ad_adj::fixed(0), -1));
  EXPECT_TRUE(ad_adj::inLibrary(ad_adj::COPY, -1));
  EXPECT_TRUE(ad_adj::inLibrary(ad_adj::COUNTED, -1));
  // A sum gets a routine of its own up to the arity the bindings allow.
  EXPECT_EQ(ad_adj::routineFor(0, 0), ad_adj::fixed(0));
  EXPECT_EQ(ad_adj::routineFor(4, 4), ad_adj::fixed(4));
  EXPECT_EQ(ad_adj::routineFor(5, 4), ad_adj::COUNTED);
  EXPECT_EQ(ad_adj::routineFor(0, -1), ad_adj::COUNTED);
}

// The roles of a call's arguments in order: k, y, a1, x1, ... and x for
// the copy's source.
std::string roles(const CallLayout& layout) {
  std::string out;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const std::string term = std::to_string(layout.termAt(i) + 1);
    switch (layout.roleAt(i)) {
      case Role::Count: out += " k"; break;
      case Role::Result: out += " y"; break;
      case Role::Source: out += " x"; break;
      case Role::Partial: out += " a" + term; break;
      case Role::Derivative: out += " x" + term; break;
    }
  }
  return out;
}

TEST(RoutineContract, LaysOutEveryArgument) {
  struct Case {
    CallLayout layout;
    const char* roles;
    std::size_t unnamedFrom;
  };
  const Case table[] = {
      {ad_adj::layoutOf(ad_adj::COPY), " y x", 2},
      {ad_adj::layoutOf(ad_adj::fixed(0)), " y", 1},
      {ad_adj::layoutOf(ad_adj::fixed(1)), " y a1 x1", 3},
      {ad_adj::layoutOf(ad_adj::fixed(3)), " y a1 x1 a2 x2 a3 x3", 7},
      {ad_adj::layoutOf(ad_adj::COUNTED, 0), " k y", 2},
      {ad_adj::layoutOf(ad_adj::COUNTED, 2), " k y a1 x1 a2 x2", 2},
  };
  for (const Case& c : table) {
    EXPECT_EQ(roles(c.layout), c.roles);
    EXPECT_EQ(c.layout.firstUnnamed(), c.unnamedFrom) << c.roles;
    EXPECT_EQ(c.layout.roleAt(c.layout.result()), Role::Result) << c.roles;
    for (std::size_t j = 0; j < c.layout.terms; ++j) {
      EXPECT_EQ(c.layout.roleAt(c.layout.partial(j)), Role::Partial) << c.roles << " term " << j;
      EXPECT_EQ(c.layout.roleAt(c.layout.derivative(j)), Role::Derivative) << c.roles << " term " << j;
      EXPECT_EQ(c.layout.termAt(c.layout.derivative(j)), j) << c.roles;
    }
  }
}

// The C type a parameter of ad_adj.h has for its role.
std::string cType(Role role) {
  switch (role) {
    case Role::Count: return "int";
    case Role::Result: return "double *";
    case Role::Partial: return "double";
    case Role::Source:
    case Role::Derivative: return "const double *";
  }
  return "";
}

// Every routine ad_adj.h defines with the contract's stem, by name, with
// the types of its parameters ("..." for the unnamed ones).
std::map<std::string, std::vector<std::string>> routinesOfTheHeader() {
  std::ifstream in(AD_ADJ_HEADER, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string header = text.str();
  std::map<std::string, std::vector<std::string>> found;
  const std::regex definition("static inline void (" + std::string(ad_adj::NAME_STEM) + "\\w*)\\(([^)]*)\\)");
  const std::regex parameter("\\s*(.*?)\\s*\\bad_\\w+\\s*|\\s*(\\.\\.\\.)\\s*");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), definition); it != std::sregex_iterator(); ++it) {
    std::vector<std::string>& types = found[(*it)[1]];
    std::stringstream list((*it)[2]);
    for (std::string item; std::getline(list, item, ',');) {
      std::smatch part;
      types.push_back(std::regex_match(item, part, parameter) ? part[1].str() + part[2].str() : "?" + item);
    }
  }
  return found;
}

TEST(RoutineContract, TheHeaderDefinesExactlyTheRoutinesItNames) {
  std::map<std::string, std::vector<std::string>> defined = routinesOfTheHeader();
  for (Routine routine : everyRoutine()) {
    const CallLayout layout = ad_adj::layoutOf(routine);
    std::vector<std::string> types;
    for (std::size_t i = 0; i < layout.firstUnnamed(); ++i) types.push_back(cType(layout.roleAt(i)));
    if (routine.form == ad_adj::Form::Counted) types.push_back("...");
    // A sum of terms has an unrolled twin with the same parameters.
    std::vector<std::string> names = {ad_adj::nameOf(routine)};
    if (routine.form == ad_adj::Form::Fixed && routine.arity >= 1)
      names.push_back(ad_adj::unrolledNameOf(routine.arity));
    for (const std::string& name : names) {
      auto found = defined.find(name);
      if (found == defined.end()) {
        ADD_FAILURE() << "ad_adj.h does not define " << name;
        continue;
      }
      EXPECT_EQ(found->second, types) << "the parameters of " << found->first;
      defined.erase(found);
    }
  }
  for (const auto& [name, types] : defined) ADD_FAILURE() << "ad_adj.h defines " << name << ", which the contract does not name";
}

}  // namespace
