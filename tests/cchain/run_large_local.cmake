# A local array too large for the stack at many directions (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=...
# differentiates large_local.c at 1,100 directions, compiles it with
# large_local_check.c and runs the check, which compares the derivatives
# with finite differences and the heap in use before and after each call.
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE_DIR}/large_local.c" --grad-max 1100 -o "${WORK_DIR}/large_local_d.c")
run_step("compiling the check" ${CC} -std=c99 -O1 -Wall -Wextra -Werror -I "${RUNTIME_DIR}"
  "${WORK_DIR}/large_local_d.c" "${SOURCE_DIR}/large_local.c" "${SOURCE_DIR}/large_local_check.c" -lm
  -o "${WORK_DIR}/large_local_check")
run_step("large_local_check" "${WORK_DIR}/large_local_check")
