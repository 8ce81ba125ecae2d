# find_package(KorrinScalers): the generators as the imported executables Korrin::brenwick and
# Korrin::talvorn, their build step Korrin::scaler_step, and the function korrin_generate_scalers
# that runs them in an engine's build.
# The package's code runs under the policies of the CMake version it is written for, whatever
# the consumer's cmake_minimum_required says; a function keeps the policies of its definition.
#
# Components, for find_package(KorrinScalers COMPONENTS ...): brenwick, talvorn and c_interface,
# the targets of the same names; the package always has all three, and names no other.
set(_korrin_scalers_unknown "")
foreach(_korrin_scalers_component IN LISTS KorrinScalers_FIND_COMPONENTS)
  if(_korrin_scalers_component MATCHES "^(brenwick|talvorn|c_interface)$")
    set(KorrinScalers_${_korrin_scalers_component}_FOUND TRUE)
  else()
    set(KorrinScalers_${_korrin_scalers_component}_FOUND FALSE)
    list(APPEND _korrin_scalers_unknown "${_korrin_scalers_component}")
  endif()
endforeach()
if(NOT "${_korrin_scalers_unknown}" STREQUAL "")
  list(JOIN _korrin_scalers_unknown ", " _korrin_scalers_unknown)
  set(KorrinScalers_FOUND FALSE)
  string(CONCAT KorrinScalers_NOT_FOUND_MESSAGE
         "KorrinScalers has no component ${_korrin_scalers_unknown}; its components are "
         "brenwick, talvorn and c_interface")
  unset(_korrin_scalers_unknown)
  unset(_korrin_scalers_component)
  return()
endif()
unset(_korrin_scalers_unknown)
unset(_korrin_scalers_component)
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersFunctions.cmake")
cmake_policy(POP)
