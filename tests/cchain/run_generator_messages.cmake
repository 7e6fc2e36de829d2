# adjoint-c passes the generator's and zel2c's messages on at the C
# statements they are about (cmake -P):
#   -DADJOINT_C=... -Dc2zel_PATH=... -Dadjoint_PATH=... -Dzel2c_PATH=...
#   -DSOURCE=planted.c -DPLANT_IN=input|output -DFROM=text -DTO=text
#   -DEXPECT_STATUS=0|1 -DEXPECT=line -DWORK_DIR=...
# lays out an installed adjoint-c in WORK_DIR/bin whose generator is a
# script that runs the real one and replaces FROM, which must occur once,
# by TO (FROM and TO with < and > for [ and ], which CMake's lists pair):
# in the statements c2zel wrote, before (PLANT_IN=input: the generator
# reports the statement), or in the generator's output, after (output:
# zel2c reports the block). Required: the exit status and
# EXPECT as the whole of standard error (the work folder, and with it the
# statements' file, is gone by then), and OUTPUT written only on success.
cmake_minimum_required(VERSION 3.20)

# EXPECT comes with its ';' escaped, as add_test passes it whole.
string(REPLACE "\\;" ";" EXPECT "${EXPECT}")
foreach(text FROM TO)
  string(REPLACE "<" "[" ${text} "${${text}}")
  string(REPLACE ">" "]" ${text} "${${text}}")
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(bin "${WORK_DIR}/bin")
file(MAKE_DIRECTORY "${bin}")
# A copy, not a link: adjoint-c takes itself as installed only when its
# executable is not the build tree's.
file(COPY "${ADJOINT_C}" DESTINATION "${bin}")
foreach(stage c2zel zel2c)
  file(CREATE_LINK "${${stage}_PATH}" "${bin}/${stage}" SYMBOLIC)
endforeach()
file(WRITE "${WORK_DIR}/plant.cmake" "file(READ \"\${FILE}\" text)
string(REPLACE [==[${FROM}]==] [==[${TO}]==] planted \"\${text}\")
string(REPLACE [==[${FROM}]==] \"\" without \"\${text}\")
string(LENGTH \"\${text}\" before)
string(LENGTH \"\${without}\" after)
string(LENGTH [==[${FROM}]==] once)
math(EXPR times \"(\${before} - \${after}) / \${once}\")
if(NOT times EQUAL 1)
  message(FATAL_ERROR \"the fault's text occurs \${times} times in \${FILE}, not once\")
endif()
file(WRITE \"\${FILE}\" \"\${planted}\")
")
# The generator's INPUT is its last argument but one, OUTPUT its last.
set(plant "\"${CMAKE_COMMAND}\" -DFILE=\"$${PLANT_IN}\" -P \"${WORK_DIR}/plant.cmake\" || exit 2")
set(before "")
set(after "")
if(PLANT_IN STREQUAL "input")
  set(before "${plant}")
else()
  set(after "${plant}")
endif()
file(WRITE "${WORK_DIR}/adjoint" "#!/bin/sh
for input in \"$@\"; do shift; [ $# -eq 1 ] && break; done
output=$1
${before}
\"${adjoint_PATH}\" --messages=located \"$input\" \"$output\" || exit $?
${after}
")
file(COPY "${WORK_DIR}/adjoint" DESTINATION "${bin}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(output "${WORK_DIR}/out_d.c")
execute_process(COMMAND "${bin}/adjoint-c" "${SOURCE}" "${output}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT_STATUS OR NOT err STREQUAL "${EXPECT}\n")
  message(FATAL_ERROR "adjoint-c exited with ${status} (not ${EXPECT_STATUS}) and wrote\n${err}\nnot\n${EXPECT}")
endif()
if(EXISTS "${output}" AND NOT status EQUAL 0)
  message(FATAL_ERROR "adjoint-c wrote ${output} after the generator left a statement out")
endif()
