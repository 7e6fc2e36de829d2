# adjoint-c with --function (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -P run_function_option.cmake
# differentiates only rk4_step and weighted_energy of kernels.c and checks
# that the output defines exactly those and the functions they call
# (pendulum_rhs, square), that it compiles against kernels_d.h, and that the
# static passive helper wrap, used by none of them, is not copied.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(output "${WORK_DIR}/kernels_d.c")
execute_process(COMMAND "${ADJOINT_C}" "${SOURCE_DIR}/kernels.c" "${output}"
                --function rk4_step --function weighted_energy
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err)
  message(FATAL_ERROR "adjoint-c failed (${status}):\n${err}")
endif()

file(READ "${output}" text)
# A definition is the header (static for a static function's) followed by
# the body's brace on the next line.
string(REGEX MATCHALL "\n(static )?[a-z]+ ([a-z0-9_]+_d)\\([^;{]*\\)\n{" definitions "${text}")
set(defined "")
foreach(definition IN LISTS definitions)
  string(REGEX REPLACE "\n(static )?[a-z]+ ([a-z0-9_]+_d)\\(.*" "\\2" name "${definition}")
  list(APPEND defined ${name})
endforeach()
list(SORT defined)
set(expected pendulum_rhs_d rk4_step_d square_d weighted_energy_d)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "the output defines [${defined}], expected [${expected}]")
endif()
if(NOT text MATCHES "\nstatic double square_d\\(")
  message(FATAL_ERROR "the derivative of the static square is not static")
endif()
if(text MATCHES "wrap")
  message(FATAL_ERROR "the output copies the helper wrap, which none of the functions uses")
endif()

execute_process(COMMAND ${CC} -std=c99 -Wall -Wextra -Werror -fsyntax-only -I "${RUNTIME_DIR}"
                -include "${SOURCE_DIR}/kernels_d.h" "${output}"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the output does not compile against kernels_d.h:\n${err}")
endif()
message("defined: ${defined}")
