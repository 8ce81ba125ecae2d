# cmake --install: the programs (the package's table of them, KorrinScalersPrograms.cmake) and
# their build step (korrin-scaler-step) in bin/, the C interface for engines in include/korrin/
# and the CMake package KorrinScalers in lib/cmake/KorrinScalers/ (GNUInstallDirs' folders, so
# lib may be lib64 or lib/<multiarch> where that is the system's way), whose imported targets
# carry the namespace Korrin::. Everything in cmake/package/ is the package; the other modules in
# cmake/ serve this project's own build. Every rule is made by KorrinInstallRules.cmake, which
# notes what it copies.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(korrin_package_folder "${CMAKE_INSTALL_LIBDIR}/cmake/KorrinScalers")
korrin_scalers_program_names(korrin_program_targets)
list(TRANSFORM korrin_program_targets PREPEND korrin_)
korrin_install_targets(${korrin_program_targets} korrin_scaler_step korrin_c_interface
                       EXPORT KorrinScalersTargets)
# The interface target names the same folder (see CMakeLists.txt).
korrin_install_folder("${PROJECT_SOURCE_DIR}/include" "${CMAKE_INSTALL_INCLUDEDIR}")
install(EXPORT KorrinScalersTargets NAMESPACE Korrin:: DESTINATION "${korrin_package_folder}")
# The programs run on the build machine whatever the engine is compiled for, so the package
# accepts a consumer of any pointer size, a cross-compiled 68000 engine among them.
write_basic_package_version_file(
  "${CMAKE_CURRENT_BINARY_DIR}/KorrinScalersConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}"
  COMPATIBILITY SameMajorVersion
  ARCH_INDEPENDENT)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/KorrinScalersConfigVersion.cmake"
        DESTINATION "${korrin_package_folder}")
korrin_install_folder("${PROJECT_SOURCE_DIR}/cmake/package" "${korrin_package_folder}")
