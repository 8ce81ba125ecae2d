# find_package(KorrinScalers): the generators as the imported executables Korrin::brenwick and
# Korrin::talvorn, and the function korrin_generate_scalers that runs them in an engine's build.
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersFunctions.cmake")
