# F_d's values at the edges (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... "-DOPTIONS=..." -P run_edge_values.cmake
# differentiates edge_values.c with the OPTIONS, compiles the output
# warning-free beside the source and edge_values_check.c, and runs the
# check, which compares F and F_d bit for bit at infinities, a
# not-a-number and both zeros.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(output "${WORK_DIR}/edge_values_d.c")
execute_process(COMMAND "${ADJOINT_C}" "${SOURCE_DIR}/edge_values.c" "${output}" ${OPTIONS}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err)
  message(FATAL_ERROR "adjoint-c ${OPTIONS} failed (${status}):\n${err}")
endif()
set(program "${WORK_DIR}/edge_values_check")
execute_process(COMMAND ${CC} -std=c99 -Wall -Wextra -Werror -I "${RUNTIME_DIR}" "${output}"
                "${SOURCE_DIR}/edge_values.c" "${SOURCE_DIR}/edge_values_check.c" -lm -o "${program}"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the output of adjoint-c ${OPTIONS} does not compile warning-free:\n${err}")
endif()
execute_process(COMMAND "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "F_d's values differ from F's (adjoint-c ${OPTIONS}):\n${out}")
endif()
