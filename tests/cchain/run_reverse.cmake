# One run of the reverse-mode kernel table (cmake -P), for one combination
# of options:
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DGRAD=N [-DCLANG=clang] -DCXX=c++ [-DSANITIZE=ON] -DOPTIONS="--max-arity;4"
#   -P run_reverse.cmake
# differentiates the kernels of kernels.c (all but saved_scale, which keeps
# static doubles) and the functions of reverse_cases.c with adjoint-c
# --reverse and with adjoint-c (forward mode), with the same options;
# requires clean runs (exit 0, nothing on standard error), checks that the
# reverse signatures are the ones kernels_b.h declares, that every output
# compiles without the warnings of OUTPUT_WARNINGS (and the reverse outputs
# as C++), compiles both
# outputs with the kernels and reverse_harness.c (warnings as errors, the
# run-time header's folder as the only include path) and runs the harness,
# which compares F_b with finite differences and with F_d (once more under
# AddressSanitizer and UndefinedBehaviorSanitizer with SANITIZE).
cmake_minimum_required(VERSION 3.20)

set(CFLAGS -std=c99 -Wall -Wextra -Werror -O2)
# What the outputs alone must also compile without, under the system C
# compiler and clang (-DCLANG=..., skipped without).
set(OUTPUT_WARNINGS -pedantic -Wdeclaration-after-statement -Wunused-but-set-variable -Wunreachable-code)
set(FUNCTIONS)
foreach(kernel horner dot matvec pendulum_rhs euler_lotka_volterra newton_cbrt relax heat_periodic
               softmax rotate2 norm2 norm3_hypot mean_variance piecewise transcendental transcendental2
               transcendental3 clipped table_poly fortran_style projectile smooth3 unsigned_weights
               branch_not_taken rk4_step weighted_energy cm_chained)
  list(APPEND FUNCTIONS --function ${kernel})
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(reverse "${WORK_DIR}/kernels_b.c")
set(forward "${WORK_DIR}/kernels_d.c")
run_step("adjoint-c --reverse" "${ADJOINT_C}" "${SOURCE_DIR}/kernels.c" "${reverse}" --reverse
  --grad-max ${GRAD} ${OPTIONS} ${FUNCTIONS})
run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE_DIR}/kernels.c" "${forward}"
  --grad-max ${GRAD} ${OPTIONS} ${FUNCTIONS})

set(cases_reverse "${WORK_DIR}/reverse_cases_b.c")
set(cases_forward "${WORK_DIR}/reverse_cases_d.c")
run_step("adjoint-c --reverse on reverse_cases.c" "${ADJOINT_C}" "${SOURCE_DIR}/reverse_cases.c"
  "${cases_reverse}" --reverse --grad-max ${GRAD} ${OPTIONS})
run_step("adjoint-c on reverse_cases.c" "${ADJOINT_C}" "${SOURCE_DIR}/reverse_cases.c"
  "${cases_forward}" --grad-max ${GRAD} ${OPTIONS})

run_step("the signatures (kernels_b.h in front of the reverse output)" ${CC} ${CFLAGS} ${OUTPUT_WARNINGS}
  -fsyntax-only -I "${RUNTIME_DIR}" -include "${SOURCE_DIR}/kernels_b.h" "${reverse}")
run_step("the signatures (reverse_cases.h in front of its outputs)" ${CC} ${CFLAGS} ${OUTPUT_WARNINGS}
  -fsyntax-only -I "${RUNTIME_DIR}" -include "${SOURCE_DIR}/reverse_cases.h" "${cases_reverse}")
foreach(output "${reverse}" "${forward}" "${cases_reverse}" "${cases_forward}")
  run_step("${output} under the output's warnings" ${CC} ${CFLAGS} ${OUTPUT_WARNINGS} -fsyntax-only
    -I "${RUNTIME_DIR}" "${output}")
  if(CLANG)
    run_step("${output} under clang's warnings" ${CLANG} ${CFLAGS} ${OUTPUT_WARNINGS} -fsyntax-only
      -I "${RUNTIME_DIR}" "${output}")
  endif()
endforeach()
run_step("the reverse outputs as C++" ${CXX} -x c++ -Wall -Wextra -Werror -fsyntax-only -I "${RUNTIME_DIR}"
  "${reverse}" "${cases_reverse}")
run_step("compiling the functions, the outputs and the harness" ${CC} ${CFLAGS}
  -DAD_TEST_GRAD_MAX=${GRAD} -I "${RUNTIME_DIR}"
  "${SOURCE_DIR}/kernels.c" "${reverse}" "${forward}" "${SOURCE_DIR}/reverse_cases.c"
  "${cases_reverse}" "${cases_forward}" "${SOURCE_DIR}/reverse_harness.c"
  "${SOURCE_DIR}/reference.c" -lm -o "${WORK_DIR}/reverse_harness")
run_step("the harness" "${WORK_DIR}/reverse_harness")
if(SANITIZE)
  run_step("compiling under the sanitizers" ${CC} ${CFLAGS} -O1 -g -fsanitize=address,undefined
    -fno-sanitize-recover=all -DAD_TEST_GRAD_MAX=${GRAD} -I "${RUNTIME_DIR}"
    "${SOURCE_DIR}/kernels.c" "${reverse}" "${forward}" "${SOURCE_DIR}/reverse_cases.c"
    "${cases_reverse}" "${cases_forward}" "${SOURCE_DIR}/reverse_harness.c"
    "${SOURCE_DIR}/reference.c" -lm -o "${WORK_DIR}/reverse_harness_sanitized")
  run_step("the harness under the sanitizers" "${WORK_DIR}/reverse_harness_sanitized")
endif()
