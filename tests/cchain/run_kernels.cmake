# One run of the kernel table (cmake -P), for one combination of options:
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DGRAD=N -DOPTIONS="--inline;--max-arity;4" -P run_kernels.cmake
# differentiates kernels.c with adjoint-c (keeping the intermediate files in
# WORK_DIR/keep), requires a clean run (exit 0, nothing on standard error:
# a statement the generator left out would be reported there), checks that
# the output defines ad_GRAD_MAX as asked and that its signatures are the
# ones kernels_d.h declares, with warnings as errors and those of
# OUTPUT_WARNINGS besides (-Wdeclaration-after-statement among them),
# checks it under clang's warnings as well (with -DCLANG=..., skipped
# without) and that it does not compile
# with KERNELS_OTHER_BRANCH defined, compiles it with the original kernels
# and the harness with the system C compiler, warnings as errors and the run-time
# header's folder as the only include path, and runs the harness; with
# -DSANITIZE=ON it builds and runs the harness once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, which catch a derivative
# object read or written out of its bounds. With -DMODE=reference it only builds and runs reference_check.c.
cmake_minimum_required(VERSION 3.20)

set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -O2)
# What the output alone must also compile without (kernels.c has none of
# these warnings, so the output may have none either).
set(OUTPUT_WARNINGS -Wdeclaration-after-statement -Wunused-but-set-variable -Wunreachable-code)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/keep")

if(MODE STREQUAL "reference")
  run_step("compiling the reference check" ${CC} ${CFLAGS}
    "${SOURCE_DIR}/kernels.c" "${SOURCE_DIR}/reference.c" "${SOURCE_DIR}/reference_check.c"
    -lm -o "${WORK_DIR}/reference_check")
  run_step("the reference check" "${WORK_DIR}/reference_check")
  return()
endif()

set(output "${WORK_DIR}/kernels_d.c")
run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE_DIR}/kernels.c" "${output}" --grad-max ${GRAD}
  ${OPTIONS} --keep "${WORK_DIR}/keep")

# adjoint-c hands c2zel's plan to zel2c in a plan file, which it keeps.
if(NOT EXISTS "${WORK_DIR}/keep/plan.bin")
  message(FATAL_ERROR "adjoint-c kept no plan file")
endif()

file(READ "${output}" text)
if(NOT text MATCHES "#define ad_GRAD_MAX ([0-9]+)")
  message(FATAL_ERROR "${output} does not define ad_GRAD_MAX")
endif()
if(NOT CMAKE_MATCH_1 EQUAL GRAD)
  message(FATAL_ERROR "${output} defines ad_GRAD_MAX as ${CMAKE_MATCH_1}, not ${GRAD}")
endif()

run_step("the signatures (kernels_d.h in front of the output)" ${CC} ${CFLAGS} ${OUTPUT_WARNINGS}
  -fsyntax-only -I "${RUNTIME_DIR}" -include "${SOURCE_DIR}/kernels_d.h" "${output}")
if(CLANG)
  run_step("the output under clang's warnings" ${CLANG} ${CFLAGS} ${OUTPUT_WARNINGS}
    -fsyntax-only -I "${RUNTIME_DIR}" "${output}")
endif()
# The branch of branch_not_taken that the run skipped stops the compiler.
execute_process(COMMAND ${CC} ${CFLAGS} -fsyntax-only -DKERNELS_OTHER_BRANCH -I "${RUNTIME_DIR}" "${output}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "#error \"the branch of '#ifdef KERNELS_OTHER_BRANCH' was not taken")
  message(FATAL_ERROR "the output compiles with KERNELS_OTHER_BRANCH, a branch it was not made for (${status}):\n${err}")
endif()
run_step("compiling the kernels, the output and the harness" ${CC} ${CFLAGS}
  -DAD_TEST_GRAD_MAX=${GRAD} -I "${RUNTIME_DIR}"
  "${SOURCE_DIR}/kernels.c" "${output}" "${SOURCE_DIR}/harness.c" "${SOURCE_DIR}/reference.c"
  -lm -o "${WORK_DIR}/harness")
run_step("the harness" "${WORK_DIR}/harness")
if(SANITIZE)
  run_step("compiling under the sanitizers" ${CC} ${CFLAGS} -O1 -g
    -fsanitize=address,undefined -fno-sanitize-recover=all
    -DAD_TEST_GRAD_MAX=${GRAD} -I "${RUNTIME_DIR}"
    "${SOURCE_DIR}/kernels.c" "${output}" "${SOURCE_DIR}/harness.c" "${SOURCE_DIR}/reference.c"
    -lm -o "${WORK_DIR}/harness_sanitized")
  run_step("the harness under the sanitizers" "${WORK_DIR}/harness_sanitized")
endif()
