# Install rules: the programs, the zel library and its headers, the man
# pages, the docs, the CMake package that find_package(adjoint) reads and a
# pkg-config file (adjoint.pc) for other build systems.
include(CMakePackageConfigHelpers)

set(ADJOINT_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/adjoint)

install(TARGETS zel adjoint zelview zelcheck
  EXPORT adjointTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/zel/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zel
  FILES_MATCHING PATTERN "*.h")
# The run-time library: its header, written at build time, goes straight
# into the include folder, where a compiler looks by default.
install(TARGETS adjoint_runtime EXPORT adjointTargets)
install(FILES ${ADJOINT_RUNTIME_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The C chain, when it is built; adjoint-c runs the stages beside it.
foreach(program c2zel zel2c adjoint-c)
  if(TARGET ${program})
    install(TARGETS ${program} EXPORT adjointTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES
  ${PROJECT_SOURCE_DIR}/docs/man/adjoint.1
  ${PROJECT_SOURCE_DIR}/docs/man/zelview.1
  ${PROJECT_SOURCE_DIR}/docs/man/zelcheck.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(program c2zel zel2c adjoint-c)
  if(TARGET ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
# The documents, with docs/README.md as their index.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}
  FILES_MATCHING PATTERN "*.md"
  PATTERN "man" EXCLUDE)

install(EXPORT adjointTargets
  NAMESPACE adjoint::
  DESTINATION ${ADJOINT_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/adjointConfig.cmake.in
  ${PROJECT_BINARY_DIR}/adjointConfig.cmake
  INSTALL_DESTINATION ${ADJOINT_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/adjointConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/adjointConfig.cmake
  ${PROJECT_BINARY_DIR}/adjointConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/AdjointGenerate.cmake
  ${PROJECT_SOURCE_DIR}/cmake/AdjointRun.cmake
  ${PROJECT_SOURCE_DIR}/cmake/AdjointDifferentiate.cmake
  DESTINATION ${ADJOINT_PACKAGE_DIR})

# pkg-config: the library, its headers and the threads it needs
# (adjoint.pc), and the run-time header of the C chain's output
# (adjoint-runtime.pc). The paths
# are made relative to the .pc file's prefix when they lie in it, so the
# installed tree may be moved.
file(RELATIVE_PATH ADJOINT_PC_UP "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
foreach(dir INCLUDEDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(ADJOINT_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(ADJOINT_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/adjoint.pc.in ${PROJECT_BINARY_DIR}/adjoint.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/adjoint-runtime.pc.in ${PROJECT_BINARY_DIR}/adjoint-runtime.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/adjoint.pc ${PROJECT_BINARY_DIR}/adjoint-runtime.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
