# A header that SOURCE configures to define functions with external
# linkage (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -P run_defining_header.cmake
# differentiates defining_header/source.c, whose function needs nothing of
# lib.h, and links source.c, its output and main.c into one program, which
# must build (each helper defined once) and give the derivatives; then
# requires adjoint-c to refuse needs.c, whose function needs a helper that
# lib.h defines there, at its #include.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(cases "${SOURCE_DIR}/defining_header")
execute_process(COMMAND "${ADJOINT_C}" "${cases}/source.c" "${WORK_DIR}/source_d.c"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err)
  message(FATAL_ERROR "adjoint-c failed (${status}):\n${err}")
endif()
execute_process(COMMAND ${CC} -std=c99 -Wall -Wextra -Werror -I "${RUNTIME_DIR}" -I "${cases}" "${cases}/source.c"
                "${WORK_DIR}/source_d.c" "${cases}/main.c" -lm -o "${WORK_DIR}/main"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the output does not link beside its source:\n${err}")
endif()
execute_process(COMMAND "${WORK_DIR}/main" RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wrong derivatives: ${out}")
endif()

execute_process(COMMAND "${ADJOINT_C}" "${cases}/needs.c" "${WORK_DIR}/needs_d.c"
                RESULT_VARIABLE status ERROR_VARIABLE err)
set(expected "${cases}/needs.c:4:1: error: the header 'lib.h' defines 'clamp_index' with external linkage here, and \
the derivative functions need 'clamp_index' from it: OUTPUT.c would define 'clamp_index' a second time beside \
SOURCE's object; include a header that only declares what they use\n")
if(NOT status EQUAL 1 OR NOT err STREQUAL expected OR EXISTS "${WORK_DIR}/needs_d.c")
  message(FATAL_ERROR "needs.c: adjoint-c exited with ${status} and wrote\n${err}\nnot\n${expected}")
endif()
