// The one table of node-type names; see node_types.h.
#include "node_types.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct TypeName {
  int code;
  const char* name;
};

const TypeName kTypeNames[] = {
    {ROOT_T, "ROOT_T"},
    {FUNC_DEF_T, "FUNC_DEF_T"},
    {POST_LOOP_T, "POST_LOOP_T"},
    {PRE_LOOP_T, "PRE_LOOP_T"},
    {FOR_LOOP_T, "FOR_LOOP_T"},
    {BLOCK_T, "BLOCK_T"},
    {IF_T, "IF_T"},
    {CALL_T, "CALL_T"},
    {RETURN_T, "RETURN_T"},
    {ASSGN_T, "ASSGN_T"},
    {GOTO_T, "GOTO_T"},
    {LABEL_T, "LABEL_T"},
    {SWITCH_T, "SWITCH_T"},
    {CASE_T, "CASE_T"},
    {DEFAULT_T, "DEFAULT_T"},
    {BREAK_T, "BREAK_T"},
    {LIST_T, "LIST_T"},
    {ADD_T, "ADD_T"},
    {SUB_T, "SUB_T"},
    {MUL_T, "MUL_T"},
    {DIV_T, "DIV_T"},
    {MINUS_T, "MINUS_T"},
    {LT_T, "LT_T"},
    {GT_T, "GT_T"},
    {LE_T, "LE_T"},
    {GE_T, "GE_T"},
    {EQ_T, "EQ_T"},
    {NQ_T, "NQ_T"},
    {NOT_T, "NOT_T"},
    {FUNC_T, "FUNC_T"},
    {VAR_T, "VAR_T"},
    {IVAR_T, "IVAR_T"},
    {CONST_T, "CONST_T"},
    {ICONST_T, "ICONST_T"},
    {VAL_T, "VAL_T"},
    {HESS_T, "HESS_T"},
    {GRAD_T, "GRAD_T"},
    {TAYLOR_T, "TAYLOR_T"},
    {LOC_HESS_T, "LOC_HESS_T"},
    {LOC_GRAD_T, "LOC_GRAD_T"},
    {LOC_TAYLOR_T, "LOC_TAYLOR_T"},
    {STMTS_T, "STMTS_T"},
    {NAME_T, "NAME_T"},
    {BIND_T, "BIND_T"},
    {INTRINSIC_T, "INTRINSIC_T"},
    {TYPECONV_T, "TYPECONV_T"},
    {LOC_T, "LOC_T"},
    {DERIV_T, "DERIV_T"},
    {DECL_T, "DECL_T"},
    {STMT_T, "STMT_T"},
    {OP_T, "OP_T"},
    {TYPES_T, "TYPES_T"},
    {SYMBS_T, "SYMBS_T"},
    {MOD_T, "MOD_T"},
    {LOAD_T, "LOAD_T"},
    {STORE_T, "STORE_T"},
    {ARRAY_T, "ARRAY_T"},
};

}  // namespace

namespace {

// The table indexed both ways, made once: every node read looks its name up
// and every node written its code. The names sit in an open-addressed table
// under a cheap hash of their length and three of their characters, since
// the reader looks up the type word of every node it reads.
struct TypeIndex {
  static constexpr size_t SLOTS = 256;  // a power of two, far more than the names
  struct Named {
    std::string_view name;  // empty: a free slot
    int code;
  };
  Named byName[SLOTS] = {};
  std::vector<const char*> byCode;

  static size_t slotOf(std::string_view name) {
    auto at = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(name[i])); };
    size_t n = name.size();
    return (n * 37 + at(0) * 11 + at(n / 2) * 5 + at(n > 2 ? n - 3 : 0)) & (SLOTS - 1);
  }

  // The slot of name, or the free slot where it would go.
  size_t find(std::string_view name) const {
    size_t slot = slotOf(name);
    while (!byName[slot].name.empty() && byName[slot].name != name) slot = (slot + 1) & (SLOTS - 1);
    return slot;
  }

  TypeIndex() {
    for (const TypeName& entry : kTypeNames) {
      size_t slot = find(entry.name);
      if (byName[slot].name.empty()) byName[slot] = {entry.name, entry.code};
      if (entry.code >= 0) {
        if (static_cast<size_t>(entry.code) >= byCode.size()) byCode.resize(static_cast<size_t>(entry.code) + 1, nullptr);
        if (!byCode[static_cast<size_t>(entry.code)]) byCode[static_cast<size_t>(entry.code)] = entry.name;
      }
    }
  }
};

// Made before main, with the table above, so it never allocates later.
const TypeIndex kIndex;

const TypeIndex& typeIndex() { return kIndex; }

}  // namespace

int name2Type(const char* name) { return name2Type(std::string_view(name)); }

// The name ends at a NUL, as a C string would.
int name2Type(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return 0;
  const TypeIndex& index = typeIndex();
  const TypeIndex::Named& named = index.byName[index.find(name)];
  return named.name.empty() ? 0 : named.code;
}

const char* type2Name(int code) {
  const auto& byCode = typeIndex().byCode;
  const char* name = code >= 0 && static_cast<size_t>(code) < byCode.size() ? byCode[static_cast<size_t>(code)] : nullptr;
  return name ? name : "INVALID_T";
}
