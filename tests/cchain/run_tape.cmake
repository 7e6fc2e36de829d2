# The tape of reverse mode under replaced memory routines (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... [-DSANITIZE=-fsanitize=thread] -P run_tape.cmake
# differentiates reverse_cases.c with adjoint-c --reverse, compiles it with
# tape_hooks.h in front (the tape's realloc, free and out-of-memory routine
# replaced) and tape_harness.c, with ThreadSanitizer when SANITIZE says so,
# and runs it: its growths and frees, 8 threads at once, and a growth that
# fails, which must end in the replaced routine with the bytes asked for,
# and with the default routine in its line on standard error and abort().
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(reverse "${WORK_DIR}/reverse_cases_b.c")
run_step("adjoint-c --reverse on reverse_cases.c" "${ADJOINT_C}" "${SOURCE_DIR}/reverse_cases.c" "${reverse}"
  --reverse --function long_loop)
run_step("compiling the output with the replaced routines and the harness" ${CC} -std=c99 -Wall -Wextra -Werror
  -O2 -g ${SANITIZE} -pthread -I "${RUNTIME_DIR}" -I "${SOURCE_DIR}" -include "${SOURCE_DIR}/tape_hooks.h"
  "${SOURCE_DIR}/reverse_cases.c" "${reverse}" "${SOURCE_DIR}/tape_harness.c" -lm -o "${WORK_DIR}/tape_harness")
run_step("the harness" env TSAN_OPTIONS=halt_on_error=1 "${WORK_DIR}/tape_harness")
string(FIND "${step_output}" "the out-of-memory routine was called for 16384 bytes\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the failed growth (the third, from 1,024 slots of 8 bytes to 2,048) did not end in the "
                      "out-of-memory routine with 16384 bytes")
endif()

# The same failed growth with the default out-of-memory routine: one line
# on standard error, then abort().
run_step("compiling it with the default out-of-memory routine" ${CC} -std=c99 -Wall -Wextra -Werror -O2 -pthread
  -DTAPE_DEFAULT_OUT_OF_MEMORY -I "${RUNTIME_DIR}" -I "${SOURCE_DIR}" -include "${SOURCE_DIR}/tape_hooks.h"
  "${SOURCE_DIR}/reverse_cases.c" "${reverse}" "${SOURCE_DIR}/tape_harness.c" -lm
  -o "${WORK_DIR}/tape_harness_default")
execute_process(COMMAND "${WORK_DIR}/tape_harness_default" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err STREQUAL
   "ad_adj.h: out of memory: 16384 bytes for the derivative code cannot be had\n")
  message(FATAL_ERROR "the default out-of-memory routine did not end the run with its line (status ${status}):\n"
                      "${out}${err}")
endif()
