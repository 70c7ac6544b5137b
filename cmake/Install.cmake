# Installs the library, its headers, a pkg-config file and a CMake package.

include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrin)

install(TARGETS tavrinsdk EXPORT TavrinTargets)
install(DIRECTORY include/tavrin TYPE INCLUDE)
install(EXPORT TavrinTargets NAMESPACE Tavrin:: FILE TavrinConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(TavrinConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TavrinConfigVersion.cmake DESTINATION ${package_dir})

# Relative to the file itself, so that it stays true under `cmake --install --prefix`.
file(RELATIVE_PATH pc_to_includes ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/tavrinsdk.pc.in tavrinsdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tavrinsdk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
