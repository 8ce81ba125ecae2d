# Runs one generator and replaces OUTPUT only when the generator succeeded, so a failed run
# leaves the previous file in place and fails the build with the generator's own message.
#   cmake -DGENERATOR=<program> -DOUTPUT=<file> -P RunGenerator.cmake
if(NOT GENERATOR OR NOT OUTPUT)
  message(FATAL_ERROR "RunGenerator.cmake needs -DGENERATOR=<program> and -DOUTPUT=<file>")
endif()

# A folder that cannot be made stops the run here, with the path in the message.
cmake_path(GET OUTPUT PARENT_PATH folder)
file(MAKE_DIRECTORY "${folder}")

# Beside the output, on the same file system, so that the rename replaces it in one step. The
# generator's stderr goes straight to the build's, line for line as the generator wrote it.
set(temporary "${OUTPUT}.tmp")
execute_process(
  COMMAND "${GENERATOR}"
  OUTPUT_FILE "${temporary}"
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  file(REMOVE "${temporary}")
  # A number is the generator's exit status; anything else says why it could not be run to
  # the end or why its output file could not be opened.
  if(status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${GENERATOR} exited with status ${status}; ${OUTPUT} is unchanged.")
  endif()
  message(FATAL_ERROR "running ${GENERATOR} into ${temporary} failed: ${status}; ${OUTPUT} is unchanged.")
endif()
file(RENAME "${temporary}" "${OUTPUT}")
