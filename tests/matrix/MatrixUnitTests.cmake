# The unit tests inside a matrix build. What a configuration proves is about the code under
# test: the core and both programs' writers, libraries of their own that get the configuration's
# flags as they are. The test program's own sources (the tests, and GoogleTest where the build
# compiles it) get the same flags, so the same target, ABI and sanitizers, with only the
# optimisation turned off after them: they decide nothing about the output, and optimising them
# was most of a configuration's compile time. The x87 cross-check's reference values are the
# hardware's own long double arithmetic, which rounds the same at every optimisation level.
#
# Every one of those sources includes gtest.h, whose parse is most of what is left: they are
# compiled as one translation unit, which parses it once.
target_compile_options(korrin_unit_tests PRIVATE -O0)
set_target_properties(korrin_unit_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)

# korrin_libraries_under_test(<variable> <target>): the project's static libraries that <target>
# links, directly or through others.
function(korrin_libraries_under_test variable target)
  set(found "")
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(NOT TARGET ${library})
      continue()
    endif()
    get_target_property(type ${library} TYPE)
    get_target_property(imported ${library} IMPORTED)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR imported)
      continue()
    endif()
    korrin_libraries_under_test(below ${library})
    list(APPEND found ${library} ${below})
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# Under the sanitizers the test bodies leave out UndefinedBehaviorSanitizer, which checked only
# their own arithmetic, member accesses and calls (gtest's and the tests') and was half of their
# compile time. AddressSanitizer stays in them: the buffers and results a test hands the code
# under test (a label's characters, a walk's run, on the test's stack) keep their red zones, so
# an access of the code under test past them is still caught.
#
# The code under test must run as instrumented as before, including what the test bodies compile
# too: a function of the C++ library that both use (a set's find, a vector's growth) is linked
# once, from the first object that has it, and the core's own inline functions (text_out.h,
# label_counter.h), which a test also calls directly, are emitted wherever a call is not inlined.
# So the libraries under test are linked whole in front of the test bodies, and before them an
# object of the core's inline functions with the configuration's flags as they are
# (sanitized_inline_functions.cc): whatever the code under test and a test both define comes
# from the instrumented objects. (GCC's way: with another compiler the bodies keep every
# sanitizer.)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(korrin_unit_tests PRIVATE -fno-sanitize=undefined)
  add_library(korrin_sanitized_inline_functions OBJECT
              "${CMAKE_CURRENT_LIST_DIR}/sanitized_inline_functions.cc")
  target_link_libraries(korrin_sanitized_inline_functions PRIVATE korrin_core)
  # Every inline function of the headers it includes, called or not.
  target_compile_options(korrin_sanitized_inline_functions PRIVATE -fkeep-inline-functions)
  korrin_libraries_under_test(under_test korrin_unit_tests)
  set(whole "")
  foreach(library IN LISTS under_test)
    string(APPEND whole " $<TARGET_FILE:${library}>")
  endforeach()
  add_dependencies(korrin_unit_tests korrin_sanitized_inline_functions)
  set_property(TARGET korrin_unit_tests APPEND PROPERTY
               LINK_DEPENDS $<TARGET_OBJECTS:korrin_sanitized_inline_functions>)
  target_link_options(korrin_unit_tests PRIVATE
    "SHELL:$<TARGET_OBJECTS:korrin_sanitized_inline_functions> -Wl,--whole-archive${whole} -Wl,--no-whole-archive")
endif()
