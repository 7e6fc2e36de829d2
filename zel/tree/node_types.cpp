// The one table of node-type names; see node_types.h.
#include <zel/tree/node_types.h>

#include <cstring>
#include <string_view>
#include <cstdint>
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
// and every node written its code. Names sit in an open-addressed table
// hashed over their few bytes, which costs less than a general hash map.
class TypeIndex {
 public:
  std::vector<const char*> byCode;

  TypeIndex() {
    for (const TypeName& entry : kTypeNames) {
      enter(entry.name, entry.code);
      if (entry.code >= 0) {
        if (static_cast<size_t>(entry.code) >= byCode.size()) byCode.resize(static_cast<size_t>(entry.code) + 1, nullptr);
        if (!byCode[static_cast<size_t>(entry.code)]) byCode[static_cast<size_t>(entry.code)] = entry.name;
      }
    }
  }

  // The code of name; 0 for a name not in the table.
  int find(std::string_view name) const {
    for (size_t i = hash(name) & MASK;; i = (i + 1) & MASK) {
      const Slot& slot = slots_[i];
      if (!slot.name) return 0;
      if (slot.length == name.size() && std::memcmp(slot.name, name.data(), name.size()) == 0) return slot.code;
    }
  }

 private:
  static constexpr size_t SLOTS = 512;  // a power of two, well above the table's size
  static constexpr size_t MASK = SLOTS - 1;
  struct Slot {
    const char* name = nullptr;
    size_t length = 0;
    int code = 0;
  };

  static size_t hash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }

  // The first entry of a name wins, as the first one listed is its code.
  void enter(const char* name, int code) {
    std::string_view text(name);
    for (size_t i = hash(text) & MASK;; i = (i + 1) & MASK) {
      Slot& slot = slots_[i];
      if (!slot.name) {
        slot = {name, text.size(), code};
        return;
      }
      if (text == std::string_view(slot.name, slot.length)) return;
    }
  }

  Slot slots_[SLOTS];
};

// Made before main, with the table above, so it never allocates later.
const TypeIndex kIndex;

const TypeIndex& typeIndex() { return kIndex; }

}  // namespace

int name2Type(const char* name) { return name2Type(std::string_view(name)); }

// The name ends at a NUL, as a C string would.
int name2Type(std::string_view name) {
  return typeIndex().find(name.substr(0, name.find('\0')));
}

const char* type2Name(int code) {
  const auto& byCode = typeIndex().byCode;
  const char* name = code >= 0 && static_cast<size_t>(code) < byCode.size() ? byCode[static_cast<size_t>(code)] : nullptr;
  return name ? name : "INVALID_T";
}
