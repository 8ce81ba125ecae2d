# The version has one home, the project's (CMakeLists.txt): the programs' banner revision is built
# from it, and the package tests ask for it by variable. What a user copies into an engine, the
# find_package(KorrinScalers <version> ...) calls of the pages and the examples, are copies of
# it, held to it here: every one of them in the source tree asks for this version.
#   cmake -DKORRIN_SOURCE_DIR=<source tree> -DKORRIN_VERSION=<the project's version>
#         -P version_test.cmake
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${KORRIN_SOURCE_DIR}" "${KORRIN_SOURCE_DIR}/*")
set(files "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^(build|\\.git)$")
    continue()
  elseif(IS_DIRECTORY "${KORRIN_SOURCE_DIR}/${entry}")
    set(folder "${KORRIN_SOURCE_DIR}/${entry}")
    file(GLOB_RECURSE found "${folder}/*.md" "${folder}/*.txt" "${folder}/*.cmake")
    list(APPEND files ${found})
  elseif(entry MATCHES "\\.(md|txt|cmake)$")
    list(APPEND files "${KORRIN_SOURCE_DIR}/${entry}")
  endif()
endforeach()
set(copies 0)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "find_package\\(KorrinScalers[ \t]+[0-9]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "find_package\\(KorrinScalers[ \t]+([0-9][0-9.]*)" call "${line}")
    math(EXPR copies "${copies} + 1")
    if(NOT "${CMAKE_MATCH_1}" STREQUAL "${KORRIN_VERSION}")
      file(RELATIVE_PATH shown "${KORRIN_SOURCE_DIR}" "${file}")
      message(SEND_ERROR "${shown}: ${call} asks for ${CMAKE_MATCH_1}; the project's version is "
                         "${KORRIN_VERSION}")
    endif()
  endforeach()
endforeach()
# The README and both examples show one each at least: a check that finds none checks nothing.
if(copies LESS 3)
  message(SEND_ERROR "only ${copies} find_package(KorrinScalers <version>) calls in the tree")
endif()
message(STATUS "${copies} copies of version ${KORRIN_VERSION}")
