// Node-type codes of the intermediate form and their names in the text form.
//
// The names are the only form in which types appear in files; the codes are
// what nodes carry. Codes 22 and 58 have no name, 0 stands for no known type,
// and every code outside the table is written as INVALID_T.
#pragma once

#include <string_view>

enum NodeType {
  INVALID_T = 0,
  ROOT_T = 1,
  FUNC_DEF_T = 2,
  POST_LOOP_T = 3,
  PRE_LOOP_T = 4,
  FOR_LOOP_T = 5,
  BLOCK_T = 6,
  IF_T = 7,
  CALL_T = 8,
  RETURN_T = 9,
  ASSGN_T = 10,
  GOTO_T = 11,
  LABEL_T = 12,
  SWITCH_T = 13,
  CASE_T = 14,
  DEFAULT_T = 15,
  BREAK_T = 16,
  LIST_T = 17,
  ADD_T = 18,
  SUB_T = 19,
  MUL_T = 20,
  DIV_T = 21,
  MINUS_T = 23,
  LT_T = 24,
  GT_T = 25,
  LE_T = 26,
  GE_T = 27,
  EQ_T = 28,
  NQ_T = 29,
  NOT_T = 30,
  FUNC_T = 31,
  VAR_T = 32,
  IVAR_T = 33,
  CONST_T = 34,
  ICONST_T = 35,
  VAL_T = 36,
  HESS_T = 37,
  GRAD_T = 38,
  TAYLOR_T = 39,
  LOC_HESS_T = 40,
  LOC_GRAD_T = 41,
  LOC_TAYLOR_T = 42,
  STMTS_T = 43,
  NAME_T = 44,
  BIND_T = 45,
  INTRINSIC_T = 46,
  TYPECONV_T = 47,
  LOC_T = 48,
  DERIV_T = 49,
  DECL_T = 50,
  STMT_T = 51,
  OP_T = 52,
  TYPES_T = 53,
  SYMBS_T = 54,
  MOD_T = 55,
  LOAD_T = 56,
  STORE_T = 57,
  ARRAY_T = 59,
};

// Code of a table name (exact, case-sensitive); 0 for any other text.
int name2Type(const char* name);
int name2Type(std::string_view name);
// Table name of a code; "INVALID_T" for any code outside the table.
const char* type2Name(int code);
