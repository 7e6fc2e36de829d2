// The one table of node-type names; see node_types.h.
#include "node_types.h"

#include <cstring>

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

int name2Type(const char* name) {
  for (const TypeName& entry : kTypeNames)
    if (std::strcmp(entry.name, name) == 0) return entry.code;
  return 0;
}

const char* type2Name(int code) {
  for (const TypeName& entry : kTypeNames)
    if (entry.code == code) return entry.name;
  return "INVALID_T";
}
