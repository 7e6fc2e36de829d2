# A passive call taken out of an expression runs once (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -P run_passive_calls.cmake
# differentiates passive_calls/source.c, links its F and F_d with
# passive_calls/check.c, whose counting function tells whether F_d made the
# same calls as F, and runs the check.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(cases "${SOURCE_DIR}/passive_calls")
execute_process(COMMAND "${ADJOINT_C}" "${cases}/source.c" "${WORK_DIR}/source_d.c"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err)
  message(FATAL_ERROR "adjoint-c failed (${status}):\n${err}")
endif()
execute_process(COMMAND ${CC} -std=c99 -Wall -Wextra -Werror -I "${RUNTIME_DIR}" "${cases}/source.c"
                "${WORK_DIR}/source_d.c" "${cases}/check.c" -lm -o "${WORK_DIR}/check"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the output does not compile:\n${err}")
endif()
execute_process(COMMAND "${WORK_DIR}/check" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "F_d differs from F:\n${err}")
endif()
