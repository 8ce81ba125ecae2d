# korrin_generate_scalers checks SECTION and KORRIN_SCALERS_TIMEOUT against its own copy of the
# build step's limits (korrin_scalers_step_limits), since an installed package must check them
# at configure time, before any step runs: that copy must be the step's own statement of them,
# generators/scaler_step/step_limits.h.
#   cmake -DKORRIN_SOURCE_DIR=<source tree> -P step_limits_test.cmake
include("${KORRIN_SOURCE_DIR}/cmake/package/KorrinScalersChecks.cmake")
korrin_scalers_step_limits()
file(READ "${KORRIN_SOURCE_DIR}/generators/scaler_step/step_limits.h" header)
set(failures 0)
foreach(constant_and_variable kDefaultSeconds:step_default_seconds
        kFewestSeconds:step_fewest_seconds kMostSeconds:step_most_seconds)
  string(REPLACE ":" ";" pair "${constant_and_variable}")
  list(GET pair 0 constant)
  list(GET pair 1 variable)
  if(NOT "${header}" MATCHES "constexpr int ${constant} = ([0-9]+);")
    message(SEND_ERROR "step_limits.h states no ${constant}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT "${CMAKE_MATCH_1}" STREQUAL "${${variable}}")
    message(SEND_ERROR "${variable} is ${${variable}}, and the step's ${constant} is "
                       "${CMAKE_MATCH_1}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(NOT "${header}" MATCHES "kSections\\[\\] = {([^}]*)}")
  message(SEND_ERROR "step_limits.h states no kSections")
else()
  string(REGEX MATCHALL "\"[^\"]*\"" sections "${CMAKE_MATCH_1}")
  list(TRANSFORM sections REPLACE "\"" "")
  if(NOT "${sections}" STREQUAL "${step_sections}")
    message(SEND_ERROR "step_sections is ${step_sections}, and the step's kSections ${sections}")
  endif()
endif()
