# One generation step of adjoint_generate, run as
#   cmake -DADJOINT_EXE=... -DADJOINT_ARGC=N -DADJOINT_ARG0=... ...
#         -DADJOINT_OUTPUT=... -P AdjointRun.cmake
#
# Runs ADJOINT_EXE with the words ADJOINT_ARG0 .. ADJOINT_ARG<N-1> and a
# temporary file next to ADJOINT_OUTPUT as its output; the generator's
# messages go straight to the build's output. The temporary file becomes
# ADJOINT_OUTPUT only when the generator succeeds; when it fails it is
# removed, and so is an ADJOINT_OUTPUT of an earlier run, and the step
# fails, so the build runs it again next time and no stale or partial file
# is left behind.
cmake_minimum_required(VERSION 3.20)

set(command "${ADJOINT_EXE}")
math(EXPR last "${ADJOINT_ARGC} - 1")
foreach(i RANGE 0 ${last})
  list(APPEND command "${ADJOINT_ARG${i}}")
endforeach()
set(part "${ADJOINT_OUTPUT}.part")
get_filename_component(output_dir "${ADJOINT_OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
execute_process(COMMAND ${command} "${part}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # An output of an earlier run goes too, so nothing stale is taken for
  # this run's (as make's .DELETE_ON_ERROR would do).
  file(REMOVE "${part}" "${ADJOINT_OUTPUT}")
  # The generator has said why; this line only ends the step.
  message(FATAL_ERROR "adjoint failed (exit status ${status}); ${ADJOINT_OUTPUT} is removed")
endif()
file(RENAME "${part}" "${ADJOINT_OUTPUT}")
