# --suffix, --header and -o (cmake -P):
#   -DADJOINT_C=... -DCC=... -DCXX=... -DSOURCE_DIR=tests/cchain
#   -DRUNTIME_DIR=... -DWORK_DIR=...
# differentiates dot of kernels.c twice, with ad_GRAD_MAX 1 and 3, as dot_d1
# and dot_d3, each with its header; requires the headers' extern "C"
# guards; compiles both outputs with the C compiler and two_sizes.cpp with
# the C++ compiler, links them into one program and runs it.
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(objects "")
foreach(grad 1 3)
  run_step("adjoint-c --suffix _d${grad}" "${ADJOINT_C}" "${SOURCE_DIR}/kernels.c" --function dot
    --grad-max ${grad} --suffix _d${grad} -o "${WORK_DIR}/dot_d${grad}.c" --header "${WORK_DIR}/dot_d${grad}.h")
  file(READ "${WORK_DIR}/dot_d${grad}.h" header)
  string(TOUPPER "DOT_D${grad}_H" guard)
  foreach(part "#ifndef ${guard}\n#define ${guard}\n" "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
          "double dot_d${grad}(const double *a, const double *d_a, const double *b, const double *d_b, int n, double *d_return);\n"
          "#ifdef __cplusplus\n}\n#endif\n")
    string(FIND "${header}" "${part}" at)
    if(at LESS 0)
      message(FATAL_ERROR "dot_d${grad}.h lacks\n${part}\nIt reads:\n${header}")
    endif()
  endforeach()
  run_step("compiling dot_d${grad}.c" ${CC} -std=c99 -Wall -Wextra -Werror -I "${RUNTIME_DIR}"
    -include "${WORK_DIR}/dot_d${grad}.h" -c "${WORK_DIR}/dot_d${grad}.c" -o "${WORK_DIR}/dot_d${grad}.o")
  list(APPEND objects "${WORK_DIR}/dot_d${grad}.o")
endforeach()
run_step("compiling and linking two_sizes.cpp" ${CXX} -Wall -Wextra -Werror -I "${WORK_DIR}"
  "${SOURCE_DIR}/two_sizes.cpp" ${objects} -o "${WORK_DIR}/two_sizes")
run_step("two_sizes" "${WORK_DIR}/two_sizes")
