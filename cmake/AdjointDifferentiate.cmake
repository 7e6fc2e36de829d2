# adjoint_differentiate(SOURCE f.c OUTPUT f_d.c [FUNCTIONS f g] [GRAD_MAX 3]
#                       [INDEPENDENT x ...] [DEPENDENT y return ...]
#                       [REVERSE] [INLINE] [MAX_ARITY 4] [NO_OPTIMIZE]
#                       [INCLUDE_DIRECTORIES dir...] [COMPILE_DEFINITIONS NAME[=VALUE]...]
#                       [OPTIONS adjoint-c option...])
#
# Adds the build step that runs adjoint-c on one C file: a custom command
# whose output is OUTPUT, the functions F_d of the FUNCTIONS named (without
# FUNCTIONS: every function defined in SOURCE) and of those they call
# (with REVERSE, adjoint-c --reverse: their reverse-mode versions F_b).
# INDEPENDENT and DEPENDENT name the inputs and outputs of the one function
# FUNCTIONS names (adjoint-c's --independent and --dependent; for several
# functions give those in OPTIONS, each after its --function). A
# relative SOURCE is taken from the current source folder, a relative
# OUTPUT goes to the current build folder; INCLUDE_DIRECTORIES (relative to
# the current source folder) and COMPILE_DEFINITIONS go to the C parser.
# OPTIONS are handed to adjoint-c as they are, after the others: any option
# of the chain (adjoint-c --help), also one this function has no name for.
# The step runs again when SOURCE, a header it reads (c2zel writes them to a
# depfile, OUTPUT.d, as compilers do with -MD) or the programs of the chain
# change. OUTPUT copies SOURCE's #include lines, so SOURCE's folder is added
# to OUTPUT's include folders (the source file property
# INCLUDE_DIRECTORIES, seen in the folder that calls this function): a
# quoted include of a header beside SOURCE is found. Headers found through
# INCLUDE_DIRECTORIES the target that compiles OUTPUT must be given as well.
# Compile OUTPUT into a target that links adjoint::runtime, the run-time
# library's header, for example
#
#   adjoint_differentiate(SOURCE model.c OUTPUT model_d.c FUNCTIONS energy GRAD_MAX 3)
#   add_executable(fit main.c model.c ${CMAKE_CURRENT_BINARY_DIR}/model_d.c)
#   target_link_libraries(fit PRIVATE adjoint::runtime m)
#
# adjoint-c leaves no OUTPUT behind when a stage fails, so a failed step
# runs again on the next build. The programs are the package's targets
# (adjoint::adjoint-c runs adjoint::c2zel, adjoint::adjoint and
# adjoint::zel2c): installed ones from find_package(adjoint), or those built
# alongside through add_subdirectory.
function(adjoint_differentiate)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "REVERSE;INLINE;NO_OPTIMIZE" "SOURCE;OUTPUT;GRAD_MAX;MAX_ARITY"
                        "FUNCTIONS;INDEPENDENT;DEPENDENT;INCLUDE_DIRECTORIES;COMPILE_DEFINITIONS;OPTIONS")
  set(usage "usage: adjoint_differentiate(SOURCE f.c OUTPUT f_d.c [FUNCTIONS f g] [GRAD_MAX 3] [INDEPENDENT x ...] [DEPENDENT y ...] [REVERSE] [INLINE] [MAX_ARITY 4] [NO_OPTIMIZE] [INCLUDE_DIRECTORIES dir...] [COMPILE_DEFINITIONS NAME[=VALUE]...] [OPTIONS option...])")
  if(ARG_UNPARSED_ARGUMENTS OR ARG_KEYWORDS_MISSING_VALUES OR NOT ARG_SOURCE OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "${usage}")
  endif()
  if(DEFINED ARG_GRAD_MAX AND NOT ARG_GRAD_MAX MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "adjoint_differentiate: GRAD_MAX must be a positive integer, not '${ARG_GRAD_MAX}'")
  endif()
  if(DEFINED ARG_MAX_ARITY AND NOT ARG_MAX_ARITY MATCHES "^[0-9]+$")
    message(FATAL_ERROR "adjoint_differentiate: MAX_ARITY must be an integer from 0 on, not '${ARG_MAX_ARITY}'")
  endif()
  list(LENGTH ARG_FUNCTIONS function_count)
  if((DEFINED ARG_INDEPENDENT OR DEFINED ARG_DEPENDENT) AND NOT function_count EQUAL 1)
    message(FATAL_ERROR "adjoint_differentiate: INDEPENDENT and DEPENDENT apply to one function: give FUNCTIONS "
                        "with one name (for several, --independent and --dependent in OPTIONS)")
  endif()
  if(NOT TARGET adjoint::adjoint-c)
    message(FATAL_ERROR "adjoint_differentiate: the target adjoint::adjoint-c is not defined "
                        "(adjoint's C chain needs Clang's C interface, Debian package libclang-dev)")
  endif()

  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  get_filename_component(source_dir "${source}" DIRECTORY)
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")

  set(options "")
  foreach(function IN LISTS ARG_FUNCTIONS)
    list(APPEND options --function "${function}")
  endforeach()
  foreach(list IN ITEMS INDEPENDENT DEPENDENT)
    if(DEFINED ARG_${list})
      string(TOLOWER "${list}" option)
      string(REPLACE ";" "," names "${ARG_${list}}")
      list(APPEND options --${option} "${names}")
    endif()
  endforeach()
  if(DEFINED ARG_GRAD_MAX)
    list(APPEND options --grad-max ${ARG_GRAD_MAX})
  endif()
  if(ARG_REVERSE)
    list(APPEND options --reverse)
  endif()
  if(ARG_INLINE)
    list(APPEND options --inline)
  endif()
  if(DEFINED ARG_MAX_ARITY)
    list(APPEND options --max-arity ${ARG_MAX_ARITY})
  endif()
  if(ARG_NO_OPTIMIZE)
    list(APPEND options --no-optimize)
  endif()
  foreach(dir IN LISTS ARG_INCLUDE_DIRECTORIES)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND options -I "${dir}")
  endforeach()
  foreach(definition IN LISTS ARG_COMPILE_DEFINITIONS)
    list(APPEND options -D "${definition}")
  endforeach()
  list(APPEND options ${ARG_OPTIONS} --depfile "${output}.d")

  set(programs adjoint::adjoint-c)
  foreach(stage adjoint::c2zel adjoint::adjoint adjoint::zel2c)
    if(TARGET ${stage})
      list(APPEND programs ${stage})
    endif()
  endforeach()
  # The depfile's paths are absolute; CMP0116 lets Ninja read them as the
  # Makefile generators do, whatever the calling project's policies.
  cmake_policy(PUSH)
  if(POLICY CMP0116)
    cmake_policy(SET CMP0116 NEW)
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND adjoint::adjoint-c "${source}" "${output}" ${options}
    DEPENDS "${source}" ${programs}
    DEPFILE "${output}.d"
    COMMENT "Differentiating C code ${shown}"
    VERBATIM)
  cmake_policy(POP)
  set_property(SOURCE "${output}" APPEND PROPERTY INCLUDE_DIRECTORIES "${source_dir}")
endfunction()
