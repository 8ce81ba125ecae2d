# GoogleTest from Debian's sources inside a matrix build, for the targets the installed x86-64
# library cannot be linked into (i386, ARM64), under the names the installed package gives:
# GTest::gtest and GTest::gtest_main.
#
# Its two sources are compiled as part of the test program that links them, with that
# program's flags: the configuration's target, ABI and include paths, and the test code's
# settings (MatrixUnitTests.cmake: no optimisation, a precompiled gtest.h), so GoogleTest needs
# no configure of its own and does not parse its own header a second and third time. Its code
# decides nothing about our output; only its ABI has to match.
set(korrin_gtest_source "${KORRIN_MATRIX_GOOGLETEST_SOURCE}/googletest")
if(NOT EXISTS "${korrin_gtest_source}/src/gtest-all.cc")
  message(FATAL_ERROR "No GoogleTest sources in ${KORRIN_MATRIX_GOOGLETEST_SOURCE} "
                      "(Debian package googletest)")
endif()
find_package(Threads REQUIRED)

add_library(korrin_matrix_gtest INTERFACE)
target_sources(korrin_matrix_gtest INTERFACE "${korrin_gtest_source}/src/gtest-all.cc")
# gtest-all.cc includes the other sources as src/<name>.cc.
target_include_directories(korrin_matrix_gtest INTERFACE "${korrin_gtest_source}")
target_include_directories(korrin_matrix_gtest SYSTEM INTERFACE "${korrin_gtest_source}/include")
target_compile_definitions(korrin_matrix_gtest INTERFACE GTEST_HAS_PTHREAD=1)
target_link_libraries(korrin_matrix_gtest INTERFACE Threads::Threads)

add_library(korrin_matrix_gtest_main INTERFACE)
target_sources(korrin_matrix_gtest_main INTERFACE "${korrin_gtest_source}/src/gtest_main.cc")
target_link_libraries(korrin_matrix_gtest_main INTERFACE korrin_matrix_gtest)

add_library(GTest::gtest ALIAS korrin_matrix_gtest)
add_library(GTest::gtest_main ALIAS korrin_matrix_gtest_main)
