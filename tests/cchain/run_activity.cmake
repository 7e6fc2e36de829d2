# Inputs and outputs named with --independent and --dependent (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE_DIR=tests/cchain -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DGRAD=N -DOPTIONS="--inline;--no-optimize" -P run_activity.cmake
# differentiates activity/source.c with the matrix of matvec, the struct and
# the step of energy and the second output of split passive, compiles the
# output with activity/check.c (whose prototypes of the F_d have no
# derivative parameter for a passive one) and runs it: the derivatives
# against central differences, and F_d's values against F's.
cmake_minimum_required(VERSION 3.20)

set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -O2)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(cases "${SOURCE_DIR}/activity")
set(output "${WORK_DIR}/source_d.c")
run_step("adjoint-c" "${ADJOINT_C}" "${cases}/source.c" "${output}" --grad-max ${GRAD} ${OPTIONS}
  --function matvec --independent x --function energy --independent x --function noted --independent x
  --function split --dependent y)
run_step("compiling the functions, the output and the check" ${CC} ${CFLAGS} -DAD_TEST_GRAD_MAX=${GRAD}
  -I "${RUNTIME_DIR}" "${cases}/source.c" "${output}" "${cases}/check.c" -lm -o "${WORK_DIR}/check")
run_step("the check" "${WORK_DIR}/check")
