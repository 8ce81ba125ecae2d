# The reference page of korrin_generate_scalers (docs/generate-scalers.md) states facts that have
# their home in the package and the step; its copies of them are held to those homes here: the
# time limit's default and bounds and the most a program may write (step_limits.h), the files'
# default names (korrin_scalers_default_name), the sections and layouts, and the components.
#   cmake -DKORRIN_SOURCE_DIR=<source tree> -P reference_page_test.cmake
include("${KORRIN_SOURCE_DIR}/cmake/package/KorrinScalersFunctions.cmake")
file(READ "${KORRIN_SOURCE_DIR}/docs/generate-scalers.md" page)
# The page's lines joined, as a reader reads them.
string(REGEX REPLACE "[ \n]+" " " page "${page}")
file(READ "${KORRIN_SOURCE_DIR}/generators/scaler_step/step_limits.h" header)
string(REGEX MATCH "kMostOutputMebibytes = ([0-9]+);" found "${header}")
set(most_output "${CMAKE_MATCH_1}")

korrin_scalers_step_limits()
list(JOIN step_sections "\\|" sections)
korrin_scalers_layouts(layouts)
list(JOIN layouts "\\|" layout_names)
korrin_scalers_components(components)
list(POP_BACK components last)
list(TRANSFORM components REPLACE "(.+)" "`\\1`")
list(JOIN components ", " components)
set(statements
    "${step_default_seconds} seconds unless the variable `KORRIN_SCALERS_TIMEOUT`"
    "whole seconds from ${step_fewest_seconds} to ${step_most_seconds}"
    "writes more than ${most_output} MiB"
    "| `SECTION ${sections}` |"
    "| `LAYOUT ${layout_names}` |"
    "knows the components ${components} and `${last}`,")
korrin_scalers_keywords(file_keywords keywords)
foreach(keyword IN LISTS file_keywords)
  korrin_scalers_default_name(${keyword} name)
  list(APPEND statements "| `${keyword} <file>` | with `LIBRARY`: `<library>/${name}` |")
endforeach()
foreach(statement IN LISTS statements)
  string(FIND "${page}" "${statement}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "docs/generate-scalers.md does not say: ${statement}")
  endif()
endforeach()
