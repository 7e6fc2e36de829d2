# adjoint-c of the build tree with the real stages. Run as
#   cmake -DADJOINT_C=exe -DC_COMPILER=cc -DINCLUDE_DIR=dir -DCASES=dir -DWORK_DIR=dir -P driver_chain_test.cmake
# It differentiates chain/scale.c, keeps the intermediate files, compiles
# the output with the run-time header (warnings are errors) beside
# chain/scale_check.c and compares what that prints with the values worked
# out by hand; then a source c2zel refuses ends the run with c2zel's status
# 1 and its message, and the OUTPUT of an earlier run stays as it was.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run expected_status)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "status ${status}, expected ${expected_status}: ${ARGN}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(0 "${ADJOINT_C}" "${CASES}/scale.c" scale_d.c --grad-max 2 --max-arity 3 --keep kept)
foreach(kept kept/statements.zel kept/generated.zel scale_d.c)
  if(NOT EXISTS "${WORK_DIR}/${kept}")
    message(FATAL_ERROR "${kept} was not written")
  endif()
endforeach()
run(0 "${C_COMPILER}" -std=c99 -Wall -Wextra -Werror -I "${INCLUDE_DIR}"
    scale_d.c "${CASES}/scale_check.c" -o scale_check)
run(0 "${WORK_DIR}/scale_check")
file(READ "${CASES}/scale_check.out" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "scale_check printed\n${out}expected\n${expected}")
endif()

file(WRITE "${WORK_DIR}/refused_d.c" "from an earlier run\n")
run(1 "${ADJOINT_C}" "${CASES}/refused.c" refused_d.c)
if(NOT err MATCHES "refused.c:5:5: error: [^\n]*inline assembly[^\n]*\n$")
  message(FATAL_ERROR "expected c2zel's message on inline assembly, got:\n${err}")
endif()
file(READ "${WORK_DIR}/refused_d.c" earlier)
if(NOT earlier STREQUAL "from an earlier run\n")
  message(FATAL_ERROR "a failed run changed the OUTPUT of an earlier run:\n${earlier}")
endif()
