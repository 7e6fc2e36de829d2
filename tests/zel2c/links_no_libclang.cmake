# zel2c takes c2zel's plan from the plan file and has no C parser of its
# own: the libraries it loads (ldd) must not include libclang. Run as
#   cmake -DBINARY=path/to/zel2c -P links_no_libclang.cmake
# and says "no ldd" (the test is skipped) where there is none.
cmake_minimum_required(VERSION 3.20)

find_program(LDD ldd)
if(NOT LDD)
  message("no ldd: the libraries zel2c loads are not checked")
  return()
endif()
execute_process(COMMAND "${LDD}" "${BINARY}" RESULT_VARIABLE status OUTPUT_VARIABLE libraries ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed (${status}):\n${err}")
endif()
if(libraries MATCHES "libclang")
  message(FATAL_ERROR "zel2c loads libclang:\n${libraries}")
endif()
