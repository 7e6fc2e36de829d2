# A helper of another file (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=... -DWORK_DIR=...
# differentiates supplied_use.c alone with adjoint-c (its helper logistic
# is only declared, beside its derivative version logistic_d), compiles the
# output with supplied.c, which defines both, and supplied_main.c, and runs
# it: the derivatives through the helper against central differences.
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE_DIR}/supplied_use.c" "${WORK_DIR}/supplied_use_d.c")
run_step("compiling" ${CC} -std=c99 -Wall -Wextra -Werror -DAD_TEST_GRAD_MAX=1 -I "${RUNTIME_DIR}"
  "${SOURCE_DIR}/supplied_use.c" "${WORK_DIR}/supplied_use_d.c" "${SOURCE_DIR}/supplied.c"
  "${SOURCE_DIR}/supplied_main.c" -lm -o "${WORK_DIR}/supplied")
run_step("the check" "${WORK_DIR}/supplied")
