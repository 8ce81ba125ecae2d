# Parsing gtest.h is most of the compile time of a test source, and every test program parses
# it again in each of its sources. korrin_precompile_gtest(<directory>) parses it once, into one
# precompiled header shared by every source under <directory> that includes it, in every target
# there that links GoogleTest. Those sources, the test bodies, are compiled without
# optimisation, which was most of what was left of their compile time: they only drive the code
# under test and compare results. The code under test and the checking libraries the tests call
# (the harness, the expected effects, the mutation batches) keep the build's optimisation.
#
# The sources that do not include gtest.h are left as they are, so the header cannot hide a
# missing include from them. With GCC, a target whose flags do not fit the shared header
# (another optimisation level, say) still builds correctly, from the header itself, with a
# warning saying why; that warning is not made an error. Clang stops with an error instead, so
# with other compilers every source parses gtest.h itself, as without this.
function(korrin_precompile_gtest directory)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(owner korrin_precompiled_gtest)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/precompiled_gtest.cc"
       CONTENT "// Owns the precompiled gtest.h of the test programs.\n")
  add_library(${owner} OBJECT "${CMAKE_CURRENT_BINARY_DIR}/precompiled_gtest.cc")
  target_link_libraries(${owner} PRIVATE GTest::gtest)
  target_compile_options(${owner} PRIVATE -O0)
  target_precompile_headers(${owner} PRIVATE <gtest/gtest.h>)

  # The test programs: the executables that link GoogleTest.
  korrin_targets_below(targets "${directory}")
  foreach(program IN LISTS targets)
    get_target_property(type ${program} TYPE)
    get_target_property(libraries ${program} LINK_LIBRARIES)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT libraries MATCHES "GTest::")
      continue()
    endif()
    get_target_property(source_dir ${program} SOURCE_DIR)
    get_target_property(sources ${program} SOURCES)
    set(test_bodies "")
    set(others "")
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<gtest/gtest\\.h>")
      if(includes)
        list(APPEND test_bodies "${path}")
      else()
        list(APPEND others "${path}")
      endif()
    endforeach()
    if(others)
      set_source_files_properties(${others} TARGET_DIRECTORY ${program}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      set_source_files_properties(${test_bodies} TARGET_DIRECTORY ${program}
                                  PROPERTIES COMPILE_OPTIONS -O0)
    else()
      # Only test bodies: the whole program at -O0, compiled as one translation unit, which
      # loads the precompiled header once instead of once per source (a load costs about a
      # third of a second).
      target_compile_options(${program} PRIVATE -O0)
      set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
    target_precompile_headers(${program} REUSE_FROM ${owner})
    target_compile_options(${program} PRIVATE -Wno-error=invalid-pch)
  endforeach()
endfunction()

# korrin_targets_below(<variable> <directory>): every target under <directory> (and its
# subdirectories) that has no precompiled header of its own.
function(korrin_targets_below variable directory)
  set(found "")
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(own_headers ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT own_headers AND NOT reused)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    korrin_targets_below(below "${subdirectory}")
    list(APPEND found ${below})
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# The harness and checking libraries (the m68k model, the ST machine, the report, the expected
# effects) parse much the same standard headers in each of their sources. korrin_precompile_std
# (<directory>...) parses them once, at the build's own optimisation, for every static or object
# library and every program under the directories that has no gtest.h of its own (the report's
# programs). It also compiles each such library as one translation unit: its sources then
# share the parse of the project's headers, and the standard templates they all use are
# instantiated and optimised once instead of once per source, which took a third of the
# libraries' compile time. A source there that forgets one of these includes, or a header that
# a source before it in the library includes, still builds with GCC; a helper of the same name
# in two sources' anonymous namespaces stops the build (rename one, or give it a namespace).
#
# Most of them are compiled at -Og instead of the build's level: they judge and measure the code
# under test, and nothing they report depends on how well they are optimised. That took a
# quarter less compile time and the checks take as long. The ones every call of every check runs
# through, the CPU model and what the target checks expect of a call and how they check it, keep
# the build's level: at -Og the target checks took 40% longer. The code under test (generators/)
# keeps it too, and so does the shared header, which serves both levels.
set(korrin_checking_at_build_level korrin_m68k_model korrin_expected_effect korrin_target_checking)
function(korrin_precompile_std)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(owner korrin_precompiled_std)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/precompiled_std.cc"
       CONTENT "// Owns the precompiled standard headers of the checking libraries.\n")
  add_library(${owner} OBJECT "${CMAKE_CURRENT_BINARY_DIR}/precompiled_std.cc")
  target_compile_features(${owner} PRIVATE cxx_std_17)
  target_precompile_headers(${owner} PRIVATE
    <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <random>
    <sstream> <string> <vector>)
  foreach(directory IN LISTS ARGN)
    korrin_targets_below(targets "${directory}")
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(sources ${target} SOURCES)
      if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
         OR NOT sources MATCHES "\\.cc(;|$)")
        continue()
      endif()
      target_precompile_headers(${target} REUSE_FROM ${owner})
      target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
      if(NOT target IN_LIST korrin_checking_at_build_level)
        target_compile_options(${target} PRIVATE -Og)
      endif()
      if(NOT type STREQUAL "EXECUTABLE")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
      endif()
    endforeach()
  endforeach()
endfunction()
