# One run of the struct kernels (cmake -P), for one combination of options:
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DGRAD=N -DOPTIONS="--inline;--max-arity;4" -P run_struct_kernels.cmake
# differentiates structs/struct_kernels.c with adjoint-c (a clean run: exit
# 0, nothing on standard error), checks the output under clang's warnings
# (with -DCLANG=...) and as C++ (with -DCXX=...), compiles it with the
# kernels and structs/struct_harness.c, warnings as errors, and runs the
# harness, once more under AddressSanitizer and UndefinedBehaviorSanitizer
# with -DSANITIZE=ON.
cmake_minimum_required(VERSION 3.20)

set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -O2)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(structs "${SOURCE_DIR}/structs")
set(output "${WORK_DIR}/struct_kernels_d.c")
run_step("adjoint-c" "${ADJOINT_C}" "${structs}/struct_kernels.c" "${output}" --grad-max ${GRAD} ${OPTIONS})
set(includes -I "${RUNTIME_DIR}" -I "${structs}")
if(CLANG)
  run_step("the output under clang's warnings" ${CLANG} ${CFLAGS} -Wunreachable-code -fsyntax-only ${includes}
    "${output}")
endif()
if(CXX)
  run_step("the output as C++" ${CXX} -x c++ -Wall -Wextra -Werror -fsyntax-only ${includes} "${output}")
endif()
set(sources "${structs}/struct_kernels.c" "${output}" "${structs}/struct_harness.c" "${SOURCE_DIR}/reference.c")
run_step("compiling the struct kernels, the output and the harness" ${CC} ${CFLAGS} -DAD_TEST_GRAD_MAX=${GRAD}
  ${includes} ${sources} -lm -o "${WORK_DIR}/struct_harness")
run_step("the struct harness" "${WORK_DIR}/struct_harness")
if(SANITIZE)
  run_step("compiling under the sanitizers" ${CC} ${CFLAGS} -O1 -g -fsanitize=address,undefined
    -fno-sanitize-recover=all -DAD_TEST_GRAD_MAX=${GRAD} ${includes} ${sources} -lm
    -o "${WORK_DIR}/struct_harness_sanitized")
  run_step("the struct harness under the sanitizers" "${WORK_DIR}/struct_harness_sanitized")
endif()
