# The output compiles wherever its source does (cmake -P):
#   -DADJOINT_C=... -DCC=... -DSOURCE=file.c -DRUNTIME_DIR=...
#   -DWORK_DIR=... -DOPTIONS="-D;NAME" -P run_compiles.cmake
# compiles SOURCE with the -D options among OPTIONS, differentiates it
# with OPTIONS and compiles the output alone, under -std=c99 -pedantic and
# warnings as errors each time.
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

string(REPLACE "\\;" ";" OPTIONS "${OPTIONS}")
set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -c)
set(defines "")
set(next_is_define OFF)
foreach(option IN LISTS OPTIONS)
  if(next_is_define)
    list(APPEND defines "-D${option}")
  endif()
  set(next_is_define OFF)
  if(option STREQUAL "-D")
    set(next_is_define ON)
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run_step("compiling the source" ${CC} ${CFLAGS} ${defines} "${SOURCE}" -o "${WORK_DIR}/source.o")
run_step("adjoint-c" "${ADJOINT_C}" "${SOURCE}" "${WORK_DIR}/output.c" ${OPTIONS})
run_step("compiling the output" ${CC} ${CFLAGS} -I "${RUNTIME_DIR}" "${WORK_DIR}/output.c"
  -o "${WORK_DIR}/output.o")
