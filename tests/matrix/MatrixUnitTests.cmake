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
