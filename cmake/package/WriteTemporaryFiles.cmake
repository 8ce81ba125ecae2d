# The writing half of the build step (RunGenerator.cmake): writes what the files should hold into
# the temporary files it is given, each a fresh name beside its file, and nothing else.
#   cmake -DGENERATOR=<program> [-DSECTION=<section>] [-DFRAGMENT_TEMPORARY=<file>]
#         [-DASM_TEMPORARY=<file>] [-DC_TEMPORARY=<file>] -P WriteTemporaryFiles.cmake
# A failure ends this process with CMake's reason; the calling step removes what was left and
# reads back everything that was written.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED GENERATOR OR "${GENERATOR}" STREQUAL "")
  message(FATAL_ERROR "WriteTemporaryFiles.cmake needs -DGENERATOR=<program>")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/ScalerContents.cmake")

set(roles "")
set(derive FALSE)
foreach(role FRAGMENT ASM C)
  if(DEFINED ${role}_TEMPORARY AND NOT "${${role}_TEMPORARY}" STREQUAL "")
    list(APPEND roles ${role})
    if(NOT role STREQUAL "FRAGMENT")
      set(derive TRUE)
    endif()
  endif()
endforeach()

korrin_scaler_contents("${GENERATOR}" ${derive} "${SECTION}" content)
if(NOT "${content_ERROR}" STREQUAL "")
  message(FATAL_ERROR "${content_ERROR}")
endif()
foreach(role IN LISTS roles)
  set(temporary "${${role}_TEMPORARY}")
  # file(WRITE) would follow a link or truncate a file that someone else put at this name.
  if(EXISTS "${temporary}" OR IS_SYMLINK "${temporary}")
    message(FATAL_ERROR "the temporary file name ${temporary} was taken before it could be "
                        "created; nothing is written through it")
  endif()
  file(WRITE "${temporary}" "${content_${role}}")
endforeach()
