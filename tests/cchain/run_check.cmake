# One run of adjoint-c --check (cmake -P):
#   -DADJOINT_C=... -DWORK_DIR=... -DSOURCE=file.c -DOPTIONS="--grad-max;3"
#   -DEXPECT_STATUS=0|1 -DEXPECT="regex;regex" [-DCC=...]
# runs adjoint-c --check SOURCE with OPTIONS and requires the exit status
# and every regular expression of EXPECT in its standard output. With
# -DSTAGE=adjoint or zel2c, -DFROM=text and -DTO=text it first plants a
# fault: it lays out an installed adjoint-c in WORK_DIR (bin/ with a copy of
# adjoint-c, the other programs beside it, include/ad_adj.h from
# -DRUNTIME_DIR) where STAGE is a script that runs the real one and then
# replaces FROM, which must occur exactly once, by TO in the file it wrote
# (FROM and TO written with < and > for [ and ], which CMake's lists pair).
cmake_minimum_required(VERSION 3.20)

# The lists come with their ';' escaped, as add_test passes them whole.
string(REPLACE "\\;" ";" OPTIONS "${OPTIONS}")
string(REPLACE "\\;" ";" EXPECT "${EXPECT}")
foreach(text FROM TO)
  string(REPLACE "<" "[" ${text} "${${text}}")
  string(REPLACE ">" "]" ${text} "${${text}}")
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(program "${ADJOINT_C}")

if(STAGE)
  get_filename_component(build_bin "${ADJOINT_C}" DIRECTORY)
  set(bin "${WORK_DIR}/bin")
  file(MAKE_DIRECTORY "${bin}" "${WORK_DIR}/include")
  file(COPY "${RUNTIME_DIR}/ad_adj.h" DESTINATION "${WORK_DIR}/include")
  # A copy, not a link: adjoint-c takes itself as installed only when its
  # executable is not the build tree's.
  file(COPY "${ADJOINT_C}" DESTINATION "${bin}")
  foreach(stage c2zel adjoint zel2c zelcheck)
    if(NOT stage STREQUAL STAGE)
      file(CREATE_LINK "${${stage}_PATH}" "${bin}/${stage}" SYMBOLIC)
    endif()
  endforeach()
  # The file the stage writes: adjoint's last argument, zel2c's third.
  if(STAGE STREQUAL "adjoint")
    set(written "$last")
  else()
    set(written "$3")
  endif()
  file(WRITE "${WORK_DIR}/plant.cmake" "file(READ \"\${FILE}\" text)
string(REPLACE [==[${FROM}]==] [==[${TO}]==] planted \"\${text}\")
string(LENGTH \"\${text}\" before)
string(REPLACE [==[${FROM}]==] \"\" without \"\${text}\")
string(LENGTH \"\${without}\" after)
string(LENGTH [==[${FROM}]==] once)
math(EXPR times \"(\${before} - \${after}) / \${once}\")
if(NOT times EQUAL 1)
  message(FATAL_ERROR \"the fault's text occurs \${times} times in \${FILE}, not once\")
endif()
file(WRITE \"\${FILE}\" \"\${planted}\")
")
  file(WRITE "${WORK_DIR}/${STAGE}" "#!/bin/sh
\"${${STAGE}_PATH}\" \"$@\" || exit $?
for last in \"$@\"; do :; done
exec \"${CMAKE_COMMAND}\" -DFILE=\"${written}\" -P \"${WORK_DIR}/plant.cmake\"
")
  file(COPY "${WORK_DIR}/${STAGE}" DESTINATION "${bin}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(program "${bin}/adjoint-c")
endif()

if(CC)
  set(ENV{CC} "${CC}")
endif()
execute_process(COMMAND "${program}" --check "${SOURCE}" ${OPTIONS} --keep "${WORK_DIR}/keep"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT_STATUS)
  message(FATAL_ERROR "adjoint-c --check exited with ${status}, not ${EXPECT_STATUS}:\n${out}${err}")
endif()
foreach(pattern IN LISTS EXPECT)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "the output lacks '${pattern}':\n${out}${err}")
  endif()
endforeach()
