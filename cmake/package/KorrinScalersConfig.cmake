# find_package(KorrinScalers): the generators as the imported executables Korrin::brenwick and
# Korrin::talvorn, their build step Korrin::scaler_step, and the function korrin_generate_scalers
# that runs them in an engine's build.
# The package's code runs under the policies of the CMake version it is written for, whatever
# the consumer's cmake_minimum_required says; a function keeps the policies of its definition.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersFunctions.cmake")
cmake_policy(POP)
