# The sums of ad_adj.h are loops GCC vectorises without a run-time check
# for overlap (the header says no component depends on another; the
# variadic routine sums into a local buffer first), for a small and a
# large arity and for ad_adj_axpy_n, with ad_GRAD_MAX 131 (chunks of 64 and
# a remainder). Run as
#   cmake -DCOMPILER=gcc -DINCLUDE_DIR=dir -DSOURCE=vectorised.c -DWORK_DIR=dir -P vectorised.cmake
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(routine 2 32 n)
  if(routine STREQUAL "n")
    set(number 0)
  else()
    set(number ${routine})
  endif()
  execute_process(
    COMMAND "${COMPILER}" -std=c99 -O2 -Dad_GRAD_MAX=131 -DAD_ROUTINE=${number} -I "${INCLUDE_DIR}"
      -fopt-info-vec-optimized -c "${SOURCE}" -o "${WORK_DIR}/vectorised_${routine}.o"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "compiling the call of ad_adj_axpy_${routine} failed:\n${output}")
  endif()
  if(NOT output MATCHES "ad_adj.h:[0-9]+:[0-9]+: optimized: loop vectorized")
    message(FATAL_ERROR "the sum of ad_adj_axpy_${routine} is not vectorised:\n${output}")
  endif()
  if(output MATCHES "versioned for vectorization because of possible aliasing")
    message(FATAL_ERROR "the sum of ad_adj_axpy_${routine} checks for overlap at run time:\n${output}")
  endif()
endforeach()
