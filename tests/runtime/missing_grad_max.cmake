# Compiling ad_adj.h without ad_GRAD_MAX must stop at its #error, with the
# text that says what to define, and so must ad_GRAD_MAX 0. Run as
#   cmake -DCOMPILER=cc-or-c++ -DINCLUDE_DIR=dir -DLANGUAGE=c|c++ -DWORK_DIR=dir -P missing_grad_max.cmake
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY "${WORK_DIR}")
set(source "${WORK_DIR}/includes_ad_adj.${LANGUAGE}")
file(WRITE "${source}" "#include \"ad_adj.h\"\nint ad_unused_here;\n")

function(expect_error definition message)
  execute_process(
    COMMAND "${COMPILER}" -x ${LANGUAGE} ${definition} -I "${INCLUDE_DIR}" -fsyntax-only "${source}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(FATAL_ERROR "compiling with '${definition}' succeeded; expected the #error")
  endif()
  string(FIND "${output}" "${message}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "compiling with '${definition}' did not say \"${message}\":\n${output}")
  endif()
endfunction()

expect_error("-Dad_UNRELATED=1"
  "ad_adj.h: define ad_GRAD_MAX (the number of derivative directions, a positive integer) before including ad_adj.h")
expect_error("-Dad_GRAD_MAX=0" "ad_adj.h: ad_GRAD_MAX must be a positive integer")

# And with it the same file compiles.
execute_process(
  COMMAND "${COMPILER}" -x ${LANGUAGE} -Dad_GRAD_MAX=2 -I "${INCLUDE_DIR}" -fsyntax-only "${source}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling with ad_GRAD_MAX 2 failed:\n${output}")
endif()
