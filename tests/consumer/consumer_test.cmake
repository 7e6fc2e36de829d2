# One consumer test, run as cmake -P with these variables:
#   MODE              installed: install the build tree ADJOINT_BUILD_DIR into a
#                     prefix and let the project find it with find_package;
#                     shared: build this project anew with BUILD_SHARED_LIBS=ON,
#                     install it and do the same; subdirectory: the project
#                     adds SOURCE_DIR itself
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
# each generated file equals what the generator writes when run by hand with
# the same options; the project's own program reads it with the library; a
# second build does nothing; after one input (or a file it DEPENDS on)
# changes only its step runs again; a statement left out fails the build
# with a located message; and after a failed step neither the temporary
# file nor the earlier output is left, and the next build runs the step
# again.
# Installed, also: the program of docs/library.md builds with pkg-config and
# prints what the page shows, and a project without languages generates.
# With the C chain, the project's C program prints the gradient computed by
# the differentiated function, the installed tree holds the C chain's
# programs and header, a changed poly.c or header it includes runs its step
# alone, and poly_d.c finds the quoted include beside poly.c.
cmake_minimum_required(VERSION 3.20)

# Runs a command; a failure (or a success with EXPECT_FAILURE) ends the test
# with the command's output. The output is left in run_output.
# Marks a file of the project as changed. The build's outputs may have been
# written a moment ago, within the file system's clock tick: the pause makes
# the file's time later than theirs, as it is when a person edits it.
function(touch_changed path)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.05)
  file(TOUCH "${path}")
endfunction()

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

if(MODE STREQUAL "shared")
  # The whole project once more, its library shared, without its tests.
  set(ADJOINT_BUILD_DIR "${WORK_DIR}/adjoint-build")
  set(shared_configure "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${ADJOINT_BUILD_DIR}" -DBUILD_SHARED_LIBS=ON
      -DADJOINT_TESTS=OFF -DADJOINT_LTO=OFF "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
      "-DCMAKE_INSTALL_BINDIR=${BINDIR}" "-DCMAKE_INSTALL_LIBDIR=${LIBDIR}" "-DCMAKE_INSTALL_INCLUDEDIR=${INCLUDEDIR}"
      "-DCMAKE_INSTALL_MANDIR=${MANDIR}" "-DCMAKE_INSTALL_DOCDIR=${DOCDIR}")
  if(GENERATOR)
    list(APPEND shared_configure -G "${GENERATOR}")
  endif()
  run(${shared_configure})
  run("${CMAKE_COMMAND}" --build "${ADJOINT_BUILD_DIR}" --parallel 8)
  set(CONFIG "")
endif()

if(MODE STREQUAL "installed" OR MODE STREQUAL "shared")
  set(prefix "${WORK_DIR}/prefix")
  set(install "${CMAKE_COMMAND}" --install "${ADJOINT_BUILD_DIR}" --prefix "${prefix}")
  if(CONFIG)
    list(APPEND install --config "${CONFIG}")
  endif()
  run(${install})
  if(MODE STREQUAL "shared")
    set(library ${LIBDIR}/libzel.so)
    if(EXISTS "${prefix}/${LIBDIR}/libzel.a")
      message(FATAL_ERROR "BUILD_SHARED_LIBS=ON installed a static libzel")
    endif()
  else()
    set(library ${LIBDIR}/libzel.a)
  endif()
  file(GLOB docs RELATIVE "${SOURCE_DIR}/docs" "${SOURCE_DIR}/docs/*.md")
  list(TRANSFORM docs PREPEND "${DOCDIR}/")
  foreach(installed
      ${BINDIR}/adjoint ${BINDIR}/zelview ${BINDIR}/zelcheck
      ${library} ${INCLUDEDIR}/zel/module/module.h ${INCLUDEDIR}/zel/tree/node.h ${LIBDIR}/pkgconfig/adjoint.pc
      ${LIBDIR}/pkgconfig/adjoint-runtime.pc ${MANDIR}/man1/adjoint.1 ${MANDIR}/man1/zelview.1 ${MANDIR}/man1/zelcheck.1
      ${DOCDIR}/README.md ${DOCDIR}/messages.md ${docs}
      ${LIBDIR}/cmake/adjoint/adjointConfig.cmake ${LIBDIR}/cmake/adjoint/adjointConfigVersion.cmake
      ${LIBDIR}/cmake/adjoint/AdjointGenerate.cmake ${LIBDIR}/cmake/adjoint/AdjointRun.cmake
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
  set(prefix "")
  run(${configure} "-DADJOINT_SOURCE_DIR=${SOURCE_DIR}")
  if(EXISTS "${build_dir}/adjoint/tests")
    message(FATAL_ERROR "the project's tests were configured inside another project")
  endif()
else()
  message(FATAL_ERROR "MODE must be installed, shared or subdirectory, not '${MODE}'")
endif()

set(build "${CMAKE_COMMAND}" --build "${build_dir}" --parallel ${cores})
run(${build})
# The options each step of project/CMakeLists.txt gives the generator.
set(two_options --strict --messages=located)
set(copy_options --strict --messages=located --set GRAD_MAX=7)
set(left_out_options)
file(MAKE_DIRECTORY "${WORK_DIR}/by_hand")
foreach(name two copy left_out)
  run("${ADJOINT_EXE}" ${${name}_options} "${project_dir}/${name}.zel" "${WORK_DIR}/by_hand/${name}.zel")
  expect_same_file("${build_dir}/derivatives/${name}.zel" "${WORK_DIR}/by_hand/${name}.zel")
  run("${build_dir}/zel_summary" "${build_dir}/derivatives/${name}.zel")
  file(WRITE "${WORK_DIR}/${name}.summary" "${run_output}")
  expect_same_file("${WORK_DIR}/${name}.summary" "${project_dir}/expected/${name}.summary")
endforeach()
file(READ "${build_dir}/derivatives/copy.zel" copy_text)
if(NOT copy_text MATCHES "^\\[ BIND_T \\[\\+ GRAD_INLINE = yes \\+\\] \\[\\+ GRAD_MAX_ARITY = 4 \\+\\] \\[\\+ GRAD_MAX = 7 \\+\\]")
  message(FATAL_ERROR "SET GRAD_MAX=7 did not reach the bindings:\n${copy_text}")
endif()

if(WITH_C_CHAIN)
  run("${build_dir}/poly_gradient")
  file(WRITE "${WORK_DIR}/poly_gradient.out" "${run_output}")
  expect_same_file("${WORK_DIR}/poly_gradient.out" "${project_dir}/expected/poly_gradient.out")
  run("${build_dir}/poly_reverse")
  file(WRITE "${WORK_DIR}/poly_reverse.out" "${run_output}")
  expect_same_file("${WORK_DIR}/poly_reverse.out" "${project_dir}/expected/poly_reverse.out")
endif()

run(${build})
if(run_output MATCHES "Generating derivative code|Differentiating C code")
  message(FATAL_ERROR "a second build ran a generation step again:\n${run_output}")
endif()

if(WITH_C_CHAIN)
  # poly.c, the header beside it and the one found through
  # INCLUDE_DIRECTORIES: each change runs the C step alone (the headers
  # through the depfile c2zel writes).
  foreach(read poly.c poly_term.h include/poly_constants.h)
    touch_changed("${project_dir}/${read}")
    run(${build})
    if(NOT run_output MATCHES "Differentiating C code derivatives/poly_d.c"
       OR run_output MATCHES "Generating derivative code")
      message(FATAL_ERROR "after ${read} changed, its step alone must run:\n${run_output}")
    endif()
    run(${build})
    if(run_output MATCHES "Differentiating C code")
      message(FATAL_ERROR "a build after ${read} changed ran the C step once more:\n${run_output}")
    endif()
  endforeach()
  # A new value in a header reaches the program.
  file(WRITE "${project_dir}/poly_term.h" "#define POLY_TERM 2.0\n")
  run(${build})
  run("${build_dir}/poly_gradient")
  if(NOT run_output STREQUAL "f 7 f_d 7 gradient 6 14\n")
    message(FATAL_ERROR "after POLY_TERM became 2.0 the program printed:\n${run_output}")
  endif()
endif()

touch_changed("${project_dir}/copy.zel")
run(${build})
if(NOT run_output MATCHES "Generating derivative code derivatives/copy.zel"
   OR run_output MATCHES "Generating derivative code derivatives/two.zel")
  message(FATAL_ERROR "after copy.zel changed, its step alone must run:\n${run_output}")
endif()
touch_changed("${project_dir}/extra.txt")
run(${build})
if(NOT run_output MATCHES "Generating derivative code derivatives/copy.zel"
   OR run_output MATCHES "Generating derivative code derivatives/two.zel")
  message(FATAL_ERROR "after extra.txt (DEPENDS of copy.zel) changed, that step alone must run:\n${run_output}")
endif()

# A statement the generator leaves out fails a strict step, with the place.
file(READ "${project_dir}/two.zel" two_text)
file(APPEND "${project_dir}/two.zel"
     "[ ASSGN_T [ VAL_T [ VAR_T [+ NAME_A = y +] ] ] [ MOD_T [ VAL_T [ VAR_T [+ NAME_A = a +] ] ] [ VAL_T [ VAR_T [+ NAME_A = b +] ] ] ] ]\n")
run(${build} EXPECT_FAILURE)
string(REPLACE "." "\\." two_pattern "${project_dir}/two.zel")
if(NOT run_output MATCHES "adjoint: ${two_pattern}:4:1: error: in rule expr, no viable alternative for MOD_T; the statement is left out\n"
   OR NOT run_output MATCHES "adjoint: ${two_pattern}: error: --strict: 1 statement left out")
  message(FATAL_ERROR "a left-out statement did not fail the build with a located message:\n${run_output}")
endif()
foreach(left two.zel.part two.zel)
  if(EXISTS "${build_dir}/derivatives/${left}")
    message(FATAL_ERROR "a failed step left derivatives/${left} behind")
  endif()
endforeach()
file(WRITE "${project_dir}/two.zel" "${two_text}")
run(${build})

file(WRITE "${project_dir}/copy.zel" "not a ZEL file\n")
run(${build} EXPECT_FAILURE)
run(${build} EXPECT_FAILURE)
string(REPLACE "." "\\." copy_pattern "${project_dir}/copy.zel")
if(NOT run_output MATCHES "adjoint: ${copy_pattern}:1:1: error: incorrect ZEL text format")
  message(FATAL_ERROR "the failed step did not run again:\n${run_output}")
endif()
foreach(left copy.zel.part copy.zel)
  if(EXISTS "${build_dir}/derivatives/${left}")
    message(FATAL_ERROR "a failed step left derivatives/${left} behind")
  endif()
endforeach()

if(NOT prefix)
  return()
endif()

# Installed: a project that enables no language only generates.
set(none_dir "${WORK_DIR}/no_language")
file(COPY "${SOURCE_DIR}/tests/consumer/no_language/" DESTINATION "${none_dir}")
set(none_configure "${CMAKE_COMMAND}" -S "${none_dir}" -B "${none_dir}/build" "-DCMAKE_PREFIX_PATH=${prefix}"
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(GENERATOR)
  list(APPEND none_configure -G "${GENERATOR}")
endif()
run(${none_configure})
run("${CMAKE_COMMAND}" --build "${none_dir}/build")
expect_same_file("${none_dir}/build/two.zel" "${WORK_DIR}/by_hand/two.zel")

# The program of docs/library.md, built with pkg-config alone, prints what
# the page shows for the generated two.zel.
file(READ "${SOURCE_DIR}/docs/library.md" page)
string(REGEX MATCH "```cpp\n([^`]*)```" found "${page}")
set(program "${CMAKE_MATCH_1}")
string(REGEX MATCH "```text\n([^`]*)```" found "${page}")
set(shown "${CMAKE_MATCH_1}")
if(program STREQUAL "" OR shown STREQUAL "")
  message(FATAL_ERROR "docs/library.md has no cpp program and text output")
endif()
file(WRITE "${WORK_DIR}/library/walk.cpp" "${program}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig"
                        pkg-config --cflags --libs adjoint
                OUTPUT_VARIABLE flags RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know the installed adjoint.pc")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run("${CXX_COMPILER}" -std=c++17 ${cxx_flags} "${WORK_DIR}/library/walk.cpp" -o "${WORK_DIR}/library/walk" ${flags}
    "-Wl,-rpath,${prefix}/${LIBDIR}")
file(COPY "${WORK_DIR}/by_hand/two.zel" DESTINATION "${WORK_DIR}/library")
execute_process(COMMAND "${WORK_DIR}/library/walk" two.zel copy.zel WORKING_DIRECTORY "${WORK_DIR}/library"
                RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
if(NOT status EQUAL 0 OR NOT printed STREQUAL shown)
  message(FATAL_ERROR "docs/library.md's program printed (status ${status}):\n${printed}\n--- the page shows:\n${shown}")
endif()
# adjoint-runtime.pc names the folder of the installed ad_adj.h.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig"
                        pkg-config --cflags --libs adjoint-runtime
                OUTPUT_VARIABLE runtime_flags RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "^-I([^ ]+) -lm$" matched "${runtime_flags}")
if(NOT status EQUAL 0 OR NOT matched OR NOT EXISTS "${CMAKE_MATCH_1}/ad_adj.h")
  message(FATAL_ERROR "adjoint-runtime.pc gives '${runtime_flags}', not the folder of ad_adj.h and -lm")
endif()
file(READ "${WORK_DIR}/library/copy.zel" copied)
file(READ "${WORK_DIR}/library/two.zel" original)
if(NOT copied STREQUAL original)
  message(FATAL_ERROR "docs/library.md's program did not write the trees back unchanged")
endif()
