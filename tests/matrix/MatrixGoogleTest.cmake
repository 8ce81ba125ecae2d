# GoogleTest compiled from Debian's sources inside a matrix build, for the targets the installed
# x86-64 library cannot be linked into (i386, ARM64). It provides the names the installed package
# would, GTest::gtest and GTest::gtest_main, and is built by the same build as the unit tests, so
# it needs no configure of its own and compiles beside them.
#
# Its code decides nothing about our output, only its ABI has to match: it gets the
# configuration's flags (target, -m32, include paths) with optimisation and debug information
# turned off after them, which makes it about three times cheaper to compile.
set(korrin_gtest_source "${KORRIN_MATRIX_GOOGLETEST_SOURCE}/googletest")
if(NOT EXISTS "${korrin_gtest_source}/src/gtest-all.cc")
  message(FATAL_ERROR "No GoogleTest sources in ${KORRIN_MATRIX_GOOGLETEST_SOURCE} "
                      "(Debian package googletest)")
endif()
find_package(Threads REQUIRED)

add_library(korrin_matrix_gtest STATIC "${korrin_gtest_source}/src/gtest-all.cc")
target_include_directories(korrin_matrix_gtest PRIVATE "${korrin_gtest_source}")
target_include_directories(korrin_matrix_gtest SYSTEM PUBLIC "${korrin_gtest_source}/include")
target_compile_definitions(korrin_matrix_gtest PUBLIC GTEST_HAS_PTHREAD=1)
target_link_libraries(korrin_matrix_gtest PUBLIC Threads::Threads)

add_library(korrin_matrix_gtest_main STATIC "${korrin_gtest_source}/src/gtest_main.cc")
target_link_libraries(korrin_matrix_gtest_main PUBLIC korrin_matrix_gtest)

foreach(library korrin_matrix_gtest korrin_matrix_gtest_main)
  # Third-party code: neither our warnings nor -Werror, and no optimisation.
  target_compile_options(${library} PRIVATE -w -O0 -g0)
endforeach()

add_library(GTest::gtest ALIAS korrin_matrix_gtest)
add_library(GTest::gtest_main ALIAS korrin_matrix_gtest_main)
