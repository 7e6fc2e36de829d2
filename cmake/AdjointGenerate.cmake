# adjoint_generate(INPUT in.zel OUTPUT out.zel
#                  [OPTIONS option...] [SET KEY=VALUE...]
#                  [ENVIRONMENT NAME=VALUE...] [DEPENDS file-or-target...]
#                  [CLASSIC] [OUT_VAR variable])
#
# Adds the build step that runs the generator on one ZEL file: a custom
# command whose output is OUTPUT, run again when INPUT, the generator or a
# DEPENDS entry changes. A relative INPUT is taken from the current source
# folder, a relative OUTPUT goes to the current build folder.
#
#   OPTIONS      more options for the generator, given before INPUT
#   SET          bindings set over those of INPUT (--set KEY=VALUE each)
#   ENVIRONMENT  variables for the generator's run, such as ADJOINT_THREADS=4
#   DEPENDS      more files or targets the step depends on
#   CLASSIC      the generator's messages and exit status of earlier
#                versions; without it the step runs with --strict
#                --messages=located, so that a statement the generator
#                leaves out fails the build with a message that names its
#                file and line (an IDE can jump to it)
#   OUT_VAR      appends the absolute path of OUTPUT to this variable
#
# Like any custom command the step runs when a target depends on its output:
#
#   adjoint_generate(INPUT model.zel OUTPUT model.adj.zel OUT_VAR derivatives)
#   adjoint_generate(INPUT flux.zel OUTPUT flux.adj.zel OUT_VAR derivatives)
#   add_custom_target(derivatives ALL DEPENDS ${derivatives})
#
# so that make or Ninja run the steps in parallel and run again only those
# whose input changed. The generator writes a temporary file next to OUTPUT
# that is renamed to OUTPUT only when it succeeds; when it fails, the
# temporary file and an OUTPUT of an earlier run are removed, so a failed
# step leaves neither a stale output nor the temporary file
# (AdjointRun.cmake).
#
# The generator is the target adjoint::adjoint: the installed program when
# the package comes from find_package(adjoint), the one built alongside when
# the project is added with add_subdirectory.
function(adjoint_generate)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "CLASSIC" "INPUT;OUTPUT;OUT_VAR" "OPTIONS;SET;ENVIRONMENT;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_INPUT OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "usage: adjoint_generate(INPUT in.zel OUTPUT out.zel [OPTIONS ...] [SET KEY=VALUE ...] "
                        "[ENVIRONMENT NAME=VALUE ...] [DEPENDS ...] [CLASSIC] [OUT_VAR variable])")
  endif()
  if(NOT TARGET adjoint::adjoint)
    message(FATAL_ERROR "adjoint_generate: the target adjoint::adjoint is not defined")
  endif()
  foreach(binding IN LISTS ARG_SET)
    if(NOT binding MATCHES "^[A-Za-z0-9_]+=")
      message(FATAL_ERROR "adjoint_generate: SET takes KEY=VALUE, not '${binding}'")
    endif()
  endforeach()
  foreach(variable IN LISTS ARG_ENVIRONMENT)
    if(NOT variable MATCHES "^[A-Za-z_][A-Za-z0-9_]*=")
      message(FATAL_ERROR "adjoint_generate: ENVIRONMENT takes NAME=VALUE, not '${variable}'")
    endif()
  endforeach()
  get_filename_component(input "${ARG_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
  set(runner "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/AdjointRun.cmake")

  # The generator's words, each passed to the runner as a variable of its
  # own, so that no word is split or joined on the way.
  set(words)
  if(NOT ARG_CLASSIC)
    list(APPEND words --strict --messages=located)
  endif()
  list(APPEND words ${ARG_OPTIONS})
  foreach(binding IN LISTS ARG_SET)
    list(APPEND words --set "${binding}")
  endforeach()
  list(APPEND words -- "${input}")
  set(defines)
  set(count 0)
  foreach(word IN LISTS words)
    list(APPEND defines "-DADJOINT_ARG${count}=${word}")
    math(EXPR count "${count} + 1")
  endforeach()
  set(environment)
  if(ARG_ENVIRONMENT)
    set(environment "${CMAKE_COMMAND}" -E env ${ARG_ENVIRONMENT})
  endif()

  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${environment} "${CMAKE_COMMAND}" "-DADJOINT_EXE=$<TARGET_FILE:adjoint::adjoint>"
            "-DADJOINT_ARGC=${count}" ${defines} "-DADJOINT_OUTPUT=${output}" -P "${runner}"
    DEPENDS "${input}" adjoint::adjoint ${ARG_DEPENDS} "${runner}"
    COMMENT "Generating derivative code ${shown}"
    VERBATIM)
  if(ARG_OUT_VAR)
    set(outputs ${${ARG_OUT_VAR}})
    list(APPEND outputs "${output}")
    set(${ARG_OUT_VAR} "${outputs}" PARENT_SCOPE)
  endif()
endfunction()
