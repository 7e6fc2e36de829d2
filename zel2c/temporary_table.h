// The temporaries one block declares, found by name in constant time.
//
// A block's VARS_A lists names such as "!!loc_0", "!!adj_3", "!!i_0": a type
// and a number. The table keeps, for each type, a slot per number, so that
// the printer's many lookups (every LOC_T of the block) cost a parse of the
// name and an index, without hashing or allocating; the slots are kept from
// one block to the next, so a run of blocks allocates next to nothing.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zel2c {

class TemporaryTable {
 public:
  struct Temporary {
    std::string cName;      // "ad_loc_0"
    const char* cType;      // "double", "int"
    bool read = false;
  };

  // types: a temporary's type ("loc") -> its C type, as the return bindings
  // declare them.
  explicit TemporaryTable(const std::map<std::string, std::string>& types);

  // Empties the table for the next block.
  void clear();
  // Declares the temporaries of a VARS_A text ("!!loc_0,!!adj_0,"), in
  // order; a name given twice is declared once. Throws ChainFailure for a name that
  // is not "!!TYPE_NUMBER" or whose type the bindings do not declare.
  void declare(const char* vars);
  // The temporary of that name, or null when the block does not declare it.
  Temporary* find(const char* name);

  const std::vector<Temporary>& inOrder() const { return declared_; }

 private:
  struct Kind {
    std::string name;   // "loc"
    std::string cType;  // "double"
    std::vector<int> slots;  // by number: 1 + the index into declared_, 0 for none
  };
  // Parses "!!TYPE_NUMBER" into its kind and number; false for another shape
  // or a type not declared (then kind is null).
  bool parse(const char* name, std::size_t length, Kind*& kind, std::size_t& number);

  std::vector<Kind> kinds_;
  std::vector<Temporary> declared_;
  std::vector<std::pair<Kind*, std::size_t>> set_;  // the slots this block set, to clear them
};

}  // namespace zel2c
