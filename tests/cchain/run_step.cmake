# run_step(WHAT COMMAND...), for the kernel table's scripts (cmake -P): runs
# COMMAND, which must exit 0 and write nothing to standard error (a
# statement the chain left out would be reported there); what it prints is
# shown and left in step_output for the caller to compare.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  if(err)
    message(FATAL_ERROR "${what} wrote to standard error:\n${err}")
  endif()
  if(out)
    message("${out}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()
