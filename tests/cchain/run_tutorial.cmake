# The tutorial's commands on the bundled example (cmake -P):
#   -DADJOINT_C=... -DCC=... -DEXAMPLES_DIR=examples -DRUNTIME_DIR=...
#   -DEXPECTED=tutorial_expected.txt -DWORK_DIR=... -P run_tutorial.cmake
# differentiates examples/rosenbrock.c with three directions, compiles it
# with examples/rosenbrock_main.c as docs/c-tutorial.md says and compares
# what the program prints with the tutorial's output (worked out by hand:
# f = 81.5 and the gradient (-151, -50, 100) at x = (0.5, 1, 1.5), all
# exact in binary).
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run_step("adjoint-c" "${ADJOINT_C}" "${EXAMPLES_DIR}/rosenbrock.c" "${WORK_DIR}/rosenbrock_d.c"
  --grad-max 3)
run_step("compiling the example" ${CC} -std=c99 -Wall -Wextra -Werror -I "${RUNTIME_DIR}"
  "${EXAMPLES_DIR}/rosenbrock.c" "${WORK_DIR}/rosenbrock_d.c" "${EXAMPLES_DIR}/rosenbrock_main.c"
  -lm -o "${WORK_DIR}/gradient")
run_step("the example" "${WORK_DIR}/gradient")
file(READ "${EXPECTED}" expected)
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "the example printed\n${step_output}instead of\n${expected}")
endif()
