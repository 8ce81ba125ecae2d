# The build step of korrin_generate_scalers for one program: makes OUTPUT (the program's output)
# and the sources derived from it hold exactly what the program writes now.
#   cmake -DGENERATOR=<program> -DSTAMP=<file> -DOUTPUT=<file> [-DASM_OUTPUT=<file.s>]
#         [-DC_OUTPUT=<file>] [-DSECTION=.text|.data] -P RunGenerator.cmake
# SECTION is the section of the assembly source, by default the one the program's output names.
# The step runs in every build. It works the contents out in memory, compares them with the
# files and rewrites only those that differ, so that a build where nothing changed touches
# nothing, and a program installed with an older time stamp, or a file edited by hand, is still
# caught. STAMP is the step's first declared output, a file this step makes when it is missing
# and never changes otherwise (see korrin_generate_scalers).
#
# A file that differs is written to a temporary file beside it (a fresh name that no other build
# uses) and read back; only when every such file is complete are they renamed over their files,
# so that each file is at any moment either a complete output or absent, and a failed step
# replaces nothing. The writes are done by a second CMake process (WriteTemporaryFiles.cmake): a
# failed file(WRITE) ends the script that runs it, and this one then removes the temporary files
# and says what became of each file.
cmake_minimum_required(VERSION 3.25)
foreach(input GENERATOR STAMP OUTPUT)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "RunGenerator.cmake needs -DGENERATOR=<program> -DSTAMP=<file> -DOUTPUT=<file>")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/ScalerContents.cmake")

# The files by role: FRAGMENT (the program's output), ASM and C (the derived sources).
set(roles FRAGMENT)
set(path_FRAGMENT "${OUTPUT}")
set(derive FALSE)
foreach(role ASM C)
  if(DEFINED ${role}_OUTPUT AND NOT "${${role}_OUTPUT}" STREQUAL "")
    list(APPEND roles ${role})
    set(path_${role} "${${role}_OUTPUT}")
    set(derive TRUE)
  endif()
endforeach()

# korrin_fail(<what happened>): stops the build, saying what became of every file. (Indented
# lines keep their line breaks in CMake's messages.)
function(korrin_fail what)
  set(states "")
  foreach(role IN LISTS roles)
    if(EXISTS "${path_${role}}")
      string(APPEND states "\n  ${path_${role}} is unchanged.")
    else()
      string(APPEND states "\n  ${path_${role}} was not created.")
    endif()
  endforeach()
  message(FATAL_ERROR "${what}\n${states}")
endfunction()

# korrin_file_holds(<file> <content> <result variable>): whether the file holds exactly content.
function(korrin_file_holds path content result_variable)
  set(${result_variable} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    return()
  endif()
  # The size first: it is cheap, and it also catches bytes that a CMake string cannot hold.
  file(SIZE "${path}" size)
  string(LENGTH "${content}" length)
  if(size EQUAL length)
    file(READ "${path}" text)
    if("${text}" STREQUAL "${content}")
      set(${result_variable} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The stamp must be no newer than any file this step leaves alone, or make would touch those
# files. When it is missing (new, or removed by make's dependency check because one of the files
# is missing) it takes the time stamp of the oldest file there is: file(COPY) keeps time stamps,
# and so does the rename into place.
if(NOT EXISTS "${STAMP}")
  cmake_path(GET STAMP PARENT_PATH stamp_folder)
  set(oldest "")
  foreach(role IN LISTS roles)
    if(EXISTS "${path_${role}}" AND NOT IS_DIRECTORY "${path_${role}}")
      if("${oldest}" STREQUAL "" OR "${oldest}" IS_NEWER_THAN "${path_${role}}")
        set(oldest "${path_${role}}")
      endif()
    endif()
  endforeach()
  if("${oldest}" STREQUAL "")
    file(MAKE_DIRECTORY "${stamp_folder}")
    file(TOUCH "${STAMP}")
  else()
    string(RANDOM LENGTH 12 ALPHABET "0123456789abcdefghijklmnopqrstuvwxyz" copy_tag)
    set(copy_folder "${STAMP}.${copy_tag}")
    file(COPY "${oldest}" DESTINATION "${copy_folder}")
    cmake_path(GET oldest FILENAME oldest_name)
    file(RENAME "${copy_folder}/${oldest_name}" "${STAMP}")
    file(REMOVE_RECURSE "${copy_folder}")
  endif()
endif()

korrin_scaler_contents("${GENERATOR}" ${derive} "${SECTION}" content)
if(NOT "${content_ERROR}" STREQUAL "")
  korrin_fail("${content_ERROR}")
endif()

set(stale "")
foreach(role IN LISTS roles)
  if(IS_DIRECTORY "${path_${role}}")
    korrin_fail("${path_${role}} is a folder, not a file.")
  endif()
  korrin_file_holds("${path_${role}}" "${content_${role}}" current)
  if(NOT current)
    list(APPEND stale ${role})
  endif()
endforeach()
if("${stale}" STREQUAL "")
  return()
endif()

# A missing folder is made; one that cannot be made because a file stands in its way is named
# with that file, any other failure with the system's reason.
foreach(role IN LISTS stale)
  cmake_path(GET path_${role} PARENT_PATH folder)
  if(IS_DIRECTORY "${folder}")
    continue()
  endif()
  set(ancestor "${folder}")
  while(NOT EXISTS "${ancestor}")
    cmake_path(GET ancestor PARENT_PATH parent)
    if("${parent}" STREQUAL "${ancestor}")
      break()
    endif()
    set(ancestor "${parent}")
  endwhile()
  if(EXISTS "${ancestor}" AND NOT IS_DIRECTORY "${ancestor}")
    korrin_fail("The folder ${folder} cannot be made: ${ancestor} is a file.")
  endif()
  file(MAKE_DIRECTORY "${folder}")
endforeach()

# Fresh temporary names beside the files: the build tree's own tag (different trees never share
# a name) and random characters (seeded from the system's random source), skipping any name that
# is taken, a dangling symbolic link included. The writing process checks again just before it
# creates each file; what remains open is the moment between that check and the creation.
string(SHA1 tree_tag "${CMAKE_CURRENT_BINARY_DIR}")
string(SUBSTRING "${tree_tag}" 0 8 tree_tag)
set(write_arguments "")
foreach(role IN LISTS stale)
  while(TRUE)
    string(RANDOM LENGTH 12 ALPHABET "0123456789abcdefghijklmnopqrstuvwxyz" random_tag)
    set(temporary "${path_${role}}.${tree_tag}${random_tag}.tmp")
    if(NOT EXISTS "${temporary}" AND NOT IS_SYMLINK "${temporary}")
      break()
    endif()
  endwhile()
  set(temporary_${role} "${temporary}")
  list(APPEND write_arguments "-D${role}_TEMPORARY=${temporary}")
endforeach()

function(korrin_remove_temporaries)
  foreach(role IN LISTS stale)
    if(EXISTS "${temporary_${role}}" OR IS_SYMLINK "${temporary_${role}}")
      file(REMOVE "${temporary_${role}}")
    endif()
  endforeach()
endfunction()

execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DGENERATOR=${GENERATOR}" "-DSECTION=${SECTION}" ${write_arguments}
          -P "${CMAKE_CURRENT_LIST_DIR}/WriteTemporaryFiles.cmake"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE printed
  ERROR_VARIABLE printed)
if(NOT "${status}" STREQUAL "0")
  # The file it was at: the one CMake's message names, or else the last one begun.
  set(named "")
  set(begun "")
  foreach(role IN LISTS stale)
    string(FIND "${printed}" "${temporary_${role}}" named_at)
    if(NOT named_at EQUAL -1)
      set(named ${role})
    endif()
    if(EXISTS "${temporary_${role}}" OR IS_SYMLINK "${temporary_${role}}")
      set(begun ${role})
    endif()
  endforeach()
  korrin_remove_temporaries()
  string(STRIP "${printed}" printed)
  set(details ".")
  if(NOT "${printed}" STREQUAL "")
    set(details ":\n${printed}")
  endif()
  # CMake's own words for a failed file(WRITE) hold the system's reason.
  if(NOT "${named}" STREQUAL "" AND "${printed}" MATCHES "failed to open for writing \\(([^)\n]*)\\)")
    cmake_path(GET path_${named} PARENT_PATH folder)
    korrin_fail("The folder ${folder} is not writable: creating a file in it failed (${CMAKE_MATCH_1}).")
  elseif(NOT "${named}" STREQUAL "" AND "${printed}" MATCHES "write failed \\(([^)\n]*)\\)")
    korrin_fail("Writing ${path_${named}} failed (${CMAKE_MATCH_1}).")
  elseif(NOT "${begun}" STREQUAL "")
    korrin_fail("Writing ${path_${begun}} failed (${status})${details}")
  endif()
  korrin_fail("Writing the files failed (${status})${details}")
endif()

# Everything is read back before any rename: a write that reported success can still have left
# a short file (file(WRITE) of a small text on a full disk leaves it empty and says nothing).
foreach(role IN LISTS stale)
  set(temporary "${temporary_${role}}")
  string(LENGTH "${content_${role}}" length)
  if(IS_SYMLINK "${temporary}")
    set(problem "its temporary file ${temporary} was replaced by a symbolic link")
  elseif(NOT EXISTS "${temporary}")
    set(problem "its temporary file ${temporary} is missing")
  else()
    file(SIZE "${temporary}" size)
    korrin_file_holds("${temporary}" "${content_${role}}" complete)
    if(NOT size EQUAL length)
      set(problem "only ${size} of its ${length} bytes reached the disk (is the file system full?)")
    elseif(NOT complete)
      set(problem "its temporary file ${temporary} does not hold what was written")
    else()
      continue()
    endif()
  endif()
  korrin_remove_temporaries()
  korrin_fail("Writing ${path_${role}} failed: ${problem}.")
endforeach()

set(failures "")
foreach(role IN LISTS stale)
  file(RENAME "${temporary_${role}}" "${path_${role}}" RESULT status)
  if("${status}" STREQUAL "0")
    message(STATUS "Updated ${path_${role}}")
  else()
    file(REMOVE "${temporary_${role}}")
    string(APPEND failures "\nRenaming ${temporary_${role}} over ${path_${role}} failed (${status}).")
  endif()
endforeach()
if(NOT "${failures}" STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
