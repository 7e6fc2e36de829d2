# One case of the realworld table (cmake -P):
#   -DADJOINT_C=... -DWORK_DIR=... -DSOURCE=file.c -DOPTIONS="--function;f;-I;dir"
#   -DCC=... -DRUNTIME_DIR=... -DDRIVER=driver.c -DINCLUDE=dir
# It runs adjoint-c on SOURCE as downloaded, with OPTIONS only
# (--function, -I, -D), compiles the output with DRIVER, which compares its
# derivatives with extrapolated finite differences (drivers/fd_check.h), and
# runs it.
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/../cchain/run_step.cmake")

string(REPLACE "\\;" ";" OPTIONS "${OPTIONS}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(output "${WORK_DIR}/output.c")

run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE}" "${output}" ${OPTIONS})
get_filename_component(drivers "${DRIVER}" DIRECTORY)
run_step("compiling" ${CC} -std=c99 -I "${RUNTIME_DIR}" -I "${INCLUDE}" -I "${drivers}" "${DRIVER}" "${output}"
         -lm -o "${WORK_DIR}/check")
run_step("the check" "${WORK_DIR}/check")
