# adjoint-c on a function that returns one expression of 100,000 products
# x[i]*x[i+1] (cmake -P):
#   -DADJOINT_C=... -DWORK_DIR=... -P run_long_expression.cmake
# The sum is written in groups of 100 terms, as machine-generated code
# often is, so that its tree stays within the generator's depth. The run
# must succeed and its block hold every temporary (the products, the sums
# within the groups and between them: 199,999, ad_loc_0 to ad_loc_199998,
# a list far longer than any attribute of the generator's input) and one
# update of d_return with 200,000 (partial, derivative) pairs.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(groups "")
foreach(group RANGE 0 999)
  set(terms "")
  foreach(k RANGE 0 99)
    math(EXPR i "${group} * 100 + ${k}")
    math(EXPR j "${i} + 1")
    list(APPEND terms "x[${i}]*x[${j}]")
  endforeach()
  list(JOIN terms " + " sum)
  list(APPEND groups "(${sum})")
endforeach()
list(JOIN groups "\n    + " expression)
set(source "${WORK_DIR}/long.c")
file(WRITE "${source}" "double chain(const double *x) {\n  return ${expression};\n}\n")

set(output "${WORK_DIR}/long_d.c")
execute_process(COMMAND "${ADJOINT_C}" "${source}" "${output}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err)
  message(FATAL_ERROR "adjoint-c failed (${status}):\n${err}")
endif()
file(STRINGS "${output}" declared REGEX "ad_loc_199998;$")
file(STRINGS "${output}" update REGEX "^ *ad_adj_axpy_n\\(200000, d_return, x\\[1\\], \\(const double \\*\\)d_x, ")
file(STRINGS "${output}" result REGEX "^ *ad_r0 = ad_loc_199998;$")
if(NOT declared OR NOT update OR NOT result)
  message(FATAL_ERROR "the block of the 100,000 terms lacks its last temporary, its update or its result")
endif()
