# One case of the realworld table (cmake -P):
#   -DADJOINT_C=... -DWORK_DIR=... -DSOURCE=file.c -DOPTIONS="--function;f;-I;dir"
#   -DMODE=driver -DCC=... -DRUNTIME_DIR=... -DDRIVER=driver.c -DINCLUDE=dir
#   -DMODE=refused -DEXPECT=":LINE:COL: error: ..."
# A driver case runs adjoint-c on SOURCE as downloaded, with OPTIONS only
# (--function, -I, -D), compiles the output with DRIVER, which compares its
# derivatives with extrapolated finite differences (drivers/fd_check.h), and
# runs it. A refused case requires exit status 1 and, on standard error,
# the one line SOURCE followed by EXPECT: a construct that another part of
# the work makes go through, which the table then checks instead.
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/../cchain/run_step.cmake")

string(REPLACE "\\;" ";" OPTIONS "${OPTIONS}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(output "${WORK_DIR}/output.c")

if(MODE STREQUAL "refused")
  execute_process(COMMAND "${ADJOINT_C}" "${SOURCE}" "${output}" ${OPTIONS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err STREQUAL "${SOURCE}${EXPECT}\n" OR out)
    message(FATAL_ERROR "adjoint-c ${SOURCE} should be refused with\n${SOURCE}${EXPECT}\nbut exited with "
                        "${status}:\n${out}${err}(if it goes through now, check its derivatives instead)")
  endif()
  return()
endif()

run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE}" "${output}" ${OPTIONS})
get_filename_component(drivers "${DRIVER}" DIRECTORY)
run_step("compiling" ${CC} -std=c99 -I "${RUNTIME_DIR}" -I "${INCLUDE}" -I "${drivers}" "${DRIVER}" "${output}"
         -lm -o "${WORK_DIR}/check")
run_step("the check" "${WORK_DIR}/check")
