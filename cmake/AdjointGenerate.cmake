# adjoint_generate(INPUT in.zel OUTPUT out.zel)
#
# Adds the build step that runs the generator on one ZEL file: a custom
# command whose output is OUTPUT, run again when INPUT or the generator
# changes. A relative INPUT is taken from the current source folder, a
# relative OUTPUT goes to the current build folder. Like any custom command
# it runs when a target depends on its output, for example
#
#   adjoint_generate(INPUT model.zel OUTPUT model.adj.zel)
#   adjoint_generate(INPUT flux.zel OUTPUT flux.adj.zel)
#   add_custom_target(derivatives ALL DEPENDS model.adj.zel flux.adj.zel)
#
# so that make or Ninja run the steps in parallel and run again only those
# whose input changed. The generator writes a temporary file that is renamed
# to OUTPUT only when it succeeds, so a failed run never leaves an output
# that looks up to date (make deletes such an output itself, Ninja does not).
#
# The generator is the target adjoint::adjoint: the installed program when
# the package comes from find_package(adjoint), the one built alongside when
# the project is added with add_subdirectory.
function(adjoint_generate)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "INPUT;OUTPUT" "")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_INPUT OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "usage: adjoint_generate(INPUT in.zel OUTPUT out.zel)")
  endif()
  if(NOT TARGET adjoint::adjoint)
    message(FATAL_ERROR "adjoint_generate: the target adjoint::adjoint is not defined")
  endif()
  get_filename_component(input "${ARG_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND adjoint::adjoint "${input}" "${output}.part"
    COMMAND "${CMAKE_COMMAND}" -E rename "${output}.part" "${output}"
    DEPENDS "${input}" adjoint::adjoint
    COMMENT "Generating derivative code ${shown}"
    VERBATIM)
endfunction()
