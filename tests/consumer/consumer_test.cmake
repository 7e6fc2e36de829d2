# One consumer test, run as cmake -P with these variables:
#   MODE              installed: install the build tree ADJOINT_BUILD_DIR into a
#                     prefix and let the project find it with find_package;
#                     subdirectory: the project adds SOURCE_DIR itself
#   SOURCE_DIR        this project's source folder
#   ADJOINT_BUILD_DIR, CONFIG, BINDIR, INCLUDEDIR, LIBDIR, MANDIR, DOCDIR
#                     the tree to install and its install folders (installed)
#   ADJOINT_EXE       the generator to run by hand (subdirectory; installed
#                     runs the installed one)
#   WORK_DIR          scratch folder, emptied first
#   GENERATOR, MAKE_PROGRAM, CXX_COMPILER, CXX_FLAGS, LINKER_FLAGS, BUILD_TYPE
#                     for the project's build
#   WITH_C_CHAIN      1 when this tree has the C chain: the project then also
#                     differentiates poly.c (adjoint_differentiate) and runs it
#
# The project (project/) is copied into WORK_DIR, configured and built. Then:
# each generated file equals what the generator writes when run by hand; the
# project's own program reads it with the library; a second build does
# nothing; after one input changes only its step runs again; and after a
# failed step the next build runs it again instead of taking a stale output.
# With the C chain, the project's C program prints the gradient computed by
# the differentiated function, the installed tree holds the C chain's
# programs and header, and a changed poly.c runs its step alone.
cmake_minimum_required(VERSION 3.20)

# Runs a command; a failure (or a success with EXPECT_FAILURE) ends the test
# with the command's output. The output is left in run_output.
function(run)
  cmake_parse_arguments(PARSE_ARGV 0 RUN "EXPECT_FAILURE" "" "")
  execute_process(COMMAND ${RUN_UNPARSED_ARGUMENTS} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(RUN_EXPECT_FAILURE AND status EQUAL 0)
    message(FATAL_ERROR "expected a failure: ${RUN_UNPARSED_ARGUMENTS}\n${output}")
  elseif(NOT RUN_EXPECT_FAILURE AND NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${RUN_UNPARSED_ARGUMENTS}\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_same_file actual expected)
  file(READ "${actual}" actual_text)
  file(READ "${expected}" expected_text)
  if(actual_text STREQUAL "" OR NOT actual_text STREQUAL expected_text)
    message(FATAL_ERROR "${actual} differs from ${expected}:\n${actual_text}\n--- expected:\n${expected_text}")
  endif()
endfunction()

set(project_dir "${WORK_DIR}/project")
set(build_dir "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/tests/consumer/project/" DESTINATION "${project_dir}")
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)

set(configure "${CMAKE_COMMAND}" -S "${project_dir}" -B "${build_dir}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DWITH_C_CHAIN=${WITH_C_CHAIN}")
if(GENERATOR)
  list(APPEND configure -G "${GENERATOR}")
  if(MAKE_PROGRAM)
    list(APPEND configure "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
endif()

if(MODE STREQUAL "installed")
  set(prefix "${WORK_DIR}/prefix")
  set(install "${CMAKE_COMMAND}" --install "${ADJOINT_BUILD_DIR}" --prefix "${prefix}")
  if(CONFIG)
    list(APPEND install --config "${CONFIG}")
  endif()
  run(${install})
  file(GLOB docs RELATIVE "${SOURCE_DIR}/docs" "${SOURCE_DIR}/docs/*.md")
  list(TRANSFORM docs PREPEND "${DOCDIR}/")
  foreach(installed
      ${BINDIR}/adjoint ${BINDIR}/zelview ${BINDIR}/zelcheck
      ${LIBDIR}/libzel.a ${INCLUDEDIR}/zel/module.h ${INCLUDEDIR}/zel/node.h
      ${MANDIR}/man1/adjoint.1 ${MANDIR}/man1/zelview.1 ${MANDIR}/man1/zelcheck.1
      ${DOCDIR}/README.md ${DOCDIR}/messages.md ${docs}
      ${LIBDIR}/cmake/adjoint/adjointConfig.cmake ${LIBDIR}/cmake/adjoint/adjointConfigVersion.cmake
      ${LIBDIR}/cmake/adjoint/AdjointDifferentiate.cmake ${INCLUDEDIR}/ad_adj.h)
    if(NOT EXISTS "${prefix}/${installed}")
      message(FATAL_ERROR "not installed: ${installed}")
    endif()
  endforeach()
  if(WITH_C_CHAIN)
    foreach(program c2zel zel2c adjoint-c)
      if(NOT EXISTS "${prefix}/${BINDIR}/${program}")
        message(FATAL_ERROR "not installed: ${BINDIR}/${program}")
      endif()
    endforeach()
  endif()
  set(ADJOINT_EXE "${prefix}/${BINDIR}/adjoint")
  run(${configure} "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
  file(STRINGS "${build_dir}/CMakeCache.txt" found REGEX "^adjoint_DIR:")
  if(NOT found STREQUAL "adjoint_DIR:PATH=${prefix}/${LIBDIR}/cmake/adjoint")
    message(FATAL_ERROR "the package was not taken from the installed tree: ${found}")
  endif()
elseif(MODE STREQUAL "subdirectory")
  run(${configure} "-DADJOINT_SOURCE_DIR=${SOURCE_DIR}")
  if(EXISTS "${build_dir}/adjoint/tests")
    message(FATAL_ERROR "the project's tests were configured inside another project")
  endif()
else()
  message(FATAL_ERROR "MODE must be installed or subdirectory, not '${MODE}'")
endif()

set(build "${CMAKE_COMMAND}" --build "${build_dir}" --parallel ${cores})
run(${build})
foreach(name two copy)
  file(MAKE_DIRECTORY "${WORK_DIR}/by_hand")
  run("${ADJOINT_EXE}" "${project_dir}/${name}.zel" "${WORK_DIR}/by_hand/${name}.zel")
  expect_same_file("${build_dir}/derivatives/${name}.zel" "${WORK_DIR}/by_hand/${name}.zel")
  run("${build_dir}/zel_summary" "${build_dir}/derivatives/${name}.zel")
  file(WRITE "${WORK_DIR}/${name}.summary" "${run_output}")
  expect_same_file("${WORK_DIR}/${name}.summary" "${project_dir}/expected/${name}.summary")
endforeach()

if(WITH_C_CHAIN)
  run("${build_dir}/poly_gradient")
  file(WRITE "${WORK_DIR}/poly_gradient.out" "${run_output}")
  expect_same_file("${WORK_DIR}/poly_gradient.out" "${project_dir}/expected/poly_gradient.out")
endif()

run(${build})
if(run_output MATCHES "Generating derivative code|Differentiating C code")
  message(FATAL_ERROR "a second build ran a generation step again:\n${run_output}")
endif()

if(WITH_C_CHAIN)
  file(TOUCH "${project_dir}/poly.c")
  run(${build})
  if(NOT run_output MATCHES "Differentiating C code derivatives/poly_d.c"
     OR run_output MATCHES "Generating derivative code")
    message(FATAL_ERROR "after poly.c changed, its step alone must run:\n${run_output}")
  endif()
endif()

file(TOUCH "${project_dir}/copy.zel")
run(${build})
if(NOT run_output MATCHES "Generating derivative code derivatives/copy.zel"
   OR run_output MATCHES "Generating derivative code derivatives/two.zel")
  message(FATAL_ERROR "after copy.zel changed, its step alone must run:\n${run_output}")
endif()

file(WRITE "${project_dir}/copy.zel" "not a ZEL file\n")
run(${build} EXPECT_FAILURE)
run(${build} EXPECT_FAILURE)
if(NOT run_output MATCHES "Error: incorrect ZEL text format")
  message(FATAL_ERROR "the failed step did not run again:\n${run_output}")
endif()
