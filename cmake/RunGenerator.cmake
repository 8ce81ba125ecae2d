# Runs one generator and replaces OUTPUT only when the generator succeeded, so a failed run
# leaves the previous file in place and fails the build with the generator's own message.
#   cmake -DGENERATOR=<program> -DOUTPUT=<file> -P RunGenerator.cmake
if(NOT GENERATOR OR NOT OUTPUT)
  message(FATAL_ERROR "RunGenerator.cmake needs -DGENERATOR=<program> and -DOUTPUT=<file>")
endif()
set(temporary "${OUTPUT}.tmp")
execute_process(
  COMMAND "${GENERATOR}"
  OUTPUT_FILE "${temporary}"
  ERROR_VARIABLE messages
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${temporary}")
  message(FATAL_ERROR "${GENERATOR} failed (${status}): ${messages}")
endif()
file(RENAME "${temporary}" "${OUTPUT}")
