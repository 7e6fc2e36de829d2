# float and long double (cmake -P), for one combination of options:
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DGRAD=N -DOPTIONS="--inline;--max-arity;4" [-DCLANG=...] -P run_precision.cmake
# differentiates precision/source.c, checks the output under clang's
# warnings when there is a clang, compiles it with precision/check.c (whose
# prototypes give the derivative objects the values' types) warnings as
# errors and runs it: derivatives against extrapolated central differences
# at each type's tolerance, F_d's values equal to F's.
cmake_minimum_required(VERSION 3.20)

set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -O2)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(cases "${SOURCE_DIR}/precision")
set(output "${WORK_DIR}/source_d.c")
run_step("adjoint-c" "${ADJOINT_C}" "${cases}/source.c" "${output}" --grad-max ${GRAD} ${OPTIONS})
if(CLANG)
  run_step("the output under clang's warnings" ${CLANG} ${CFLAGS} -Wunreachable-code
    -fsyntax-only -I "${RUNTIME_DIR}" "${output}")
endif()
run_step("compiling the functions, the output and the check" ${CC} ${CFLAGS} -DAD_TEST_GRAD_MAX=${GRAD}
  -I "${RUNTIME_DIR}" "${cases}/source.c" "${output}" "${cases}/check.c" -lm -o "${WORK_DIR}/check")
run_step("the check" "${WORK_DIR}/check")
