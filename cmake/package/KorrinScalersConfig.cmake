# find_package(KorrinScalers): the generators as imported executables Korrin::<program>
# (KorrinScalersPrograms.cmake lists them), their build step Korrin::scaler_step, the C interface
# Korrin::c_interface and the function korrin_generate_scalers that runs the programs in an
# engine's build.
# The package's code runs under the policies of the CMake version it is written for, whatever
# the consumer's cmake_minimum_required says; a function keeps the policies of its definition.
#
# Components, for find_package(KorrinScalers COMPONENTS ... OPTIONAL_COMPONENTS ...): each
# program and c_interface, the targets of the same names. The package always has all of them;
# a component it does not have is not found: asked for in COMPONENTS, the package is not found
# either; in OPTIONAL_COMPONENTS, only KorrinScalers_<component>_FOUND is false.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersPrograms.cmake")
korrin_scalers_components(_korrin_scalers_components)
set(_korrin_scalers_missing "")
foreach(_korrin_scalers_component IN LISTS KorrinScalers_FIND_COMPONENTS)
  if(_korrin_scalers_component IN_LIST _korrin_scalers_components)
    set(KorrinScalers_${_korrin_scalers_component}_FOUND TRUE)
  else()
    set(KorrinScalers_${_korrin_scalers_component}_FOUND FALSE)
    if(KorrinScalers_FIND_REQUIRED_${_korrin_scalers_component})
      list(APPEND _korrin_scalers_missing "${_korrin_scalers_component}")
    endif()
  endif()
endforeach()
if(NOT "${_korrin_scalers_missing}" STREQUAL "")
  list(JOIN _korrin_scalers_missing ", " _korrin_scalers_missing)
  list(JOIN _korrin_scalers_components ", " _korrin_scalers_components)
  set(KorrinScalers_FOUND FALSE)
  string(CONCAT KorrinScalers_NOT_FOUND_MESSAGE
         "KorrinScalers has no component ${_korrin_scalers_missing}; "
         "its components are ${_korrin_scalers_components}")
else()
  include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersTargets.cmake")
  include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersFunctions.cmake")
endif()
unset(_korrin_scalers_missing)
unset(_korrin_scalers_component)
unset(_korrin_scalers_components)
cmake_policy(POP)
