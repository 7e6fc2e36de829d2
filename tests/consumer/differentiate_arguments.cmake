# adjoint_differentiate refuses wrong arguments when the project is
# configured, with a message that says which. Each case calls it in a
# script of its own (cmake -P), where no target exists, so correct
# arguments end at the missing adjoint::adjoint-c. Run as
#   cmake -DSOURCE_DIR=dir -DWORK_DIR=dir -P differentiate_arguments.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(cases
  "SOURCE f.c|usage: adjoint_differentiate(SOURCE f.c OUTPUT f_d.c"
  "SOURCE f.c OUTPUT f_d.c FAST|usage: adjoint_differentiate("
  "SOURCE f.c OUTPUT f_d.c GRAD_MAX|usage: adjoint_differentiate("
  "SOURCE f.c OUTPUT f_d.c GRAD_MAX 0|GRAD_MAX must be a positive integer, not '0'"
  "SOURCE f.c OUTPUT f_d.c GRAD_MAX 2x|GRAD_MAX must be a positive integer, not '2x'"
  "SOURCE f.c OUTPUT f_d.c MAX_ARITY -1|MAX_ARITY must be an integer from 0 on, not '-1'"
  "SOURCE f.c OUTPUT f_d.c FUNCTIONS f g GRAD_MAX 3 INLINE MAX_ARITY 4 NO_OPTIMIZE|the target adjoint::adjoint-c is not defined"
  "SOURCE f.c OUTPUT f_d.c OPTIONS --inline --grad-max 2|the target adjoint::adjoint-c is not defined"
  "SOURCE f.c OUTPUT f_d.c INDEPENDENT x|INDEPENDENT and DEPENDENT apply to one function"
  "SOURCE f.c OUTPUT f_d.c FUNCTIONS f g DEPENDENT return|INDEPENDENT and DEPENDENT apply to one function"
  "SOURCE f.c OUTPUT f_d.c FUNCTIONS f INDEPENDENT x y DEPENDENT return|the target adjoint::adjoint-c is not defined")
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 arguments)
  list(GET fields 1 expected)
  math(EXPR number "${number} + 1")
  set(script "${WORK_DIR}/case_${number}.cmake")
  file(WRITE "${script}"
    "include(\"${SOURCE_DIR}/cmake/AdjointDifferentiate.cmake\")\nadjoint_differentiate(${arguments})\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -P "${script}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  string(FIND "${output}" "${expected}" found)
  if(status EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "adjoint_differentiate(${arguments}): expected an error with\n  ${expected}\ngot (status ${status}):\n${output}")
  endif()
endforeach()
