# What F_d does when a work array's companion cannot be allocated
# (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DSANITIZE=ON|OFF -P run_work_arrays.cmake
# differentiates pointers.c, compiles its output with calloc renamed
# failing_calloc (work_arrays/failing_calloc.c, which fails every time),
# under AddressSanitizer with -DSANITIZE=ON (whose leak check catches a
# work array not freed), and runs the driver twice: the functions that
# test their work arrays must take their own failure path, the one that
# does not must call the out-of-memory routine of ad_adj.h and abort().
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(output "${WORK_DIR}/pointers_d.c")
run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE_DIR}/pointers.c" "${output}" --grad-max 2)
set(flags -std=c99 -Wall -Wextra -Werror -g -Dcalloc=failing_calloc -Dad_GRAD_MAX_OF_TEST=2)
if(SANITIZE)
  list(APPEND flags -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
run_step("compiling the output with a failing calloc" ${CC} ${flags} -I "${RUNTIME_DIR}" "${output}"
  "${SOURCE_DIR}/work_arrays/failing_calloc.c" -lm -o "${WORK_DIR}/failing_calloc")
run_step("the tested work arrays" "${WORK_DIR}/failing_calloc" tested)
execute_process(COMMAND "${WORK_DIR}/failing_calloc" untested RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status MATCHES "[Aa]bort|^134$" OR NOT err MATCHES "ad_adj.h: out of memory")
  message(FATAL_ERROR "an untested work array's failed companion did not call the out-of-memory routine and "
                      "abort() (${status}):\n${out}${err}")
endif()
