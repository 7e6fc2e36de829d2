# The layers of the zel library include downward only: support lies beneath
# everything, object is the lowest layer over it, tree comes next, and module
# and walker sit side by side at the top. Run as
#   cmake -DZEL_DIR=<folder holding the layer folders> -P zel_layers.cmake
# it reads every #include <zel/LAYER/...> and "zel/LAYER/..." line of each
# layer's files and fails, naming file, line and header, on one that reaches
# a layer its folder may not include. A folder that is not a known layer
# fails too, so that a new layer gets its place in the table below.
cmake_minimum_required(VERSION 3.20)

# Each layer and the layers its files may include (itself among them).
set(ALLOWED_support support)
set(ALLOWED_object support object)
set(ALLOWED_tree support object tree)
set(ALLOWED_module support object tree module)
set(ALLOWED_walker support object tree walker)

get_filename_component(ZEL_DIR "${ZEL_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${ZEL_DIR}")
  message(FATAL_ERROR "ZEL_DIR '${ZEL_DIR}' is not a folder")
endif()

set(faults "")
file(GLOB layers RELATIVE "${ZEL_DIR}" "${ZEL_DIR}/*")
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY "${ZEL_DIR}/${layer}")
    continue()
  endif()
  if(NOT DEFINED ALLOWED_${layer})
    string(APPEND faults "\n  ${layer}/ is not a known layer: give it its place in zel_layers.cmake")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${ZEL_DIR}" "${ZEL_DIR}/${layer}/*.h" "${ZEL_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${ZEL_DIR}/${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]zel/([^/>\"]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(NOT target IN_LIST ALLOWED_${layer})
          string(REPLACE ";" ", " allowed "${ALLOWED_${layer}}")
          string(APPEND faults "\n  zel/${file}:${number} includes zel/${target}/: ${layer} may include only ${allowed}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "zel's layers include upward:${faults}")
endif()
