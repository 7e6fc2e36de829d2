# One run of the pointer table (cmake -P), for one combination of options:
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DGRAD=N -DOPTIONS="--inline;--max-arity;4" -DSANITIZE=ON|OFF
#   [-DCLANG=...] -P run_pointers.cmake
# differentiates pointers.c with adjoint-c (a clean run: exit 0, nothing on
# standard error), compiles the output warning-free (under clang's warnings
# too, with -DCLANG), checks that F_d's values are F's bit for bit
# (pointers_values.c), then runs adjoint-c --check on it with the same
# options, under AddressSanitizer and UndefinedBehaviorSanitizer with
# -DSANITIZE=ON, so that a companion read or written out of its array's
# bounds, or a work array's companion leaked or freed twice, is caught; every
# function must agree with the extrapolated differences.
cmake_minimum_required(VERSION 3.20)

set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -O2)
# What the output must not warn of beyond those: pointers.c has no
# declaration after a statement, so its output has none either.
set(OUTPUT_WARNINGS -Wdeclaration-after-statement -Wunused-but-set-variable -Wunreachable-code)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(source "${SOURCE_DIR}/pointers.c")
set(output "${WORK_DIR}/pointers_d.c")

run_step("adjoint-c" "${ADJOINT_C}" "${source}" "${output}" --grad-max ${GRAD} ${OPTIONS})
run_step("the output under the C compiler's warnings" ${CC} ${CFLAGS} ${OUTPUT_WARNINGS} -fsyntax-only
  -I "${RUNTIME_DIR}" "${output}")
if(CLANG)
  run_step("the output under clang's warnings" ${CLANG} ${CFLAGS} ${OUTPUT_WARNINGS}
    -fsyntax-only -I "${RUNTIME_DIR}" "${output}")
endif()

run_step("compiling the table, its output and the values' driver" ${CC} ${CFLAGS} -DAD_TEST_GRAD_MAX=${GRAD}
  -I "${RUNTIME_DIR}" "${source}" "${output}" "${SOURCE_DIR}/pointers_values.c" -lm -o "${WORK_DIR}/values")
run_step("F_d's values against F's" "${WORK_DIR}/values")

set(check_cc "${CC}")
if(SANITIZE)
  set(check_cc "${CC} -g -fsanitize=address,undefined -fno-sanitize-recover=all")
endif()
set(ENV{CC} "${check_cc}")
run_step("adjoint-c --check" "${ADJOINT_C}" --check "${source}" --grad-max ${GRAD} ${OPTIONS}
  --keep "${WORK_DIR}/keep")
foreach(function neighbours walk_to_end moves f2c_daxpy scale_into windows heap_energy heap_backwards heap_smooth weighted
        decay_residuals decay_objective)
  if(NOT step_output MATCHES "\n${function}: [0-9]+ inputs? x [0-9]+ outputs? at 5 points: agree")
    message(FATAL_ERROR "${function} is not reported to agree:\n${step_output}")
  endif()
endforeach()
