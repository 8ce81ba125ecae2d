# The checks of korrin_generate_scalers (KorrinScalersFunctions.cmake): of its paths, names and
# compilers, and the step's limits it holds its settings to.

# korrin_scalers_check_path(<what> <path>): refuses characters that a build tool or CMake itself
# would read as something else than a part of the file name. CMake splits no list at a ; that
# follows an unclosed [, so the brackets go with the ; (a balanced pair would work, by luck).
function(korrin_scalers_check_path what path)
  string(REGEX MATCH "[][;$\\|#<>\n\r]" character "${path}")
  if("${character}" STREQUAL "")
    # make reads a colon as the end of a rule's targets (a drive letter's colon is in the root)
    # and splits a rule's files at tabs (CMake escapes the spaces).
    cmake_path(GET path RELATIVE_PART relative)
    if(CMAKE_GENERATOR MATCHES "Makefiles" AND "${relative}" MATCHES ":")
      set(character ":")
    elseif(CMAKE_GENERATOR MATCHES "Makefiles" AND "${relative}" MATCHES "\t")
      set(character "a tab")
    endif()
  endif()
  if("${character}" STREQUAL "")
    return()
  endif()
  if("${character}" STREQUAL "\n" OR "${character}" STREQUAL "\r")
    set(character "a line break")
  elseif(NOT "${character}" STREQUAL "a tab")
    set(character "'${character}'")
  endif()
  message(FATAL_ERROR "korrin_generate_scalers: ${what} ${path}: ${character} cannot stand in "
                      "a file name written by the ${CMAKE_GENERATOR} generator's build rules; "
                      "choose a path without it")
endfunction()

# korrin_scalers_check_derived_sources(): without LIBRARY, a derived file needs the file it is
# derived from. Reads the caller's arg_ variables.
function(korrin_scalers_check_derived_sources)
  if(DEFINED arg_LIBRARY)
    return()
  endif()
  foreach(kind OPAQUE TRANSPARENT)
    foreach(part ASM C)
      if(NOT DEFINED arg_${kind} AND DEFINED arg_${kind}_${part})
        message(FATAL_ERROR "korrin_generate_scalers: ${kind}_${part} is derived without its "
                            "source: it is derived from ${kind} <file>, which the call does not "
                            "give; give ${kind} too")
      endif()
    endforeach()
  endforeach()
endfunction()

# korrin_scalers_check_target_names(): TARGET and LIBRARY name targets this call adds: names
# CMake takes for a target, apart, and not taken. Reads the caller's arg_ variables.
function(korrin_scalers_check_target_names)
  if(DEFINED arg_TARGET AND DEFINED arg_LIBRARY AND "${arg_TARGET}" STREQUAL "${arg_LIBRARY}")
    message(FATAL_ERROR "korrin_generate_scalers: TARGET and LIBRARY both name ${arg_TARGET}; "
                        "they are two targets and need two names")
  endif()
  foreach(keyword TARGET LIBRARY)
    if(NOT DEFINED arg_${keyword})
      continue()
    endif()
    set(name "${arg_${keyword}}")
    if(NOT "${name}" MATCHES "^[A-Za-z0-9_.+-]+$")
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${name} is no name for a target; "
                          "use letters, digits and _ . + - only")
    endif()
    if(TARGET "${name}")
      get_target_property(type "${name}" TYPE)
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${name}: a target of that name "
                          "exists already (${type}); choose another name")
    endif()
  endforeach()
endfunction()

# korrin_scalers_check_not_folder(<keyword> <absolute path>): a file to write cannot be an
# existing folder.
function(korrin_scalers_check_not_folder keyword path)
  if(IS_DIRECTORY "${path}")
    message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} is an existing folder; "
                        "name a file")
  endif()
endfunction()

# korrin_scalers_check_m68k_compilers(): the LIBRARY's sources are 68000 code, which only a
# compiler and assembler for the 68000 build. GCC and Clang say what they build for with
# -dumpmachine; any other compiler is taken at its word.
function(korrin_scalers_check_m68k_compilers)
  foreach(language C ASM)
    set(compiler "${CMAKE_${language}_COMPILER}")
    get_property(machine GLOBAL PROPERTY "korrin_scalers_machine ${compiler}")
    if("${machine}" STREQUAL "")
      set(machine "?")
      if(CMAKE_${language}_COMPILER_ID MATCHES "GNU|Clang" OR "${language}" STREQUAL "ASM")
        set(target_option "")
        if(CMAKE_${language}_COMPILER_TARGET)
          set(target_option "--target=${CMAKE_${language}_COMPILER_TARGET}")
        endif()
        execute_process(COMMAND "${compiler}" ${target_option} -dumpmachine
                        OUTPUT_VARIABLE dumped OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND NOT "${dumped}" STREQUAL "")
          set(machine "${dumped}")
        endif()
      endif()
      set_property(GLOBAL PROPERTY "korrin_scalers_machine ${compiler}" "${machine}")
    endif()
    if(NOT "${machine}" STREQUAL "?" AND NOT "${machine}" MATCHES "^m68k")
      message(FATAL_ERROR "korrin_generate_scalers: LIBRARY is 68000 code, and the ${language} "
                          "compiler ${compiler} builds for ${machine}; configure with a toolchain "
                          "file for a 68000 cross compiler, such as Debian's m68k-linux-gnu-gcc "
                          "with -m68000 (the generators' "
                          "examples/first-engine/toolchain-m68000.cmake is one)")
    endif()
  endforeach()
endfunction()

# korrin_scalers_check_name_length(<keyword> <absolute path>): refuses a folder or file name
# longer than the 255 bytes that file systems take. (The step's temporary files have short
# names of their own, so every name up to that limit can be written.)
function(korrin_scalers_check_name_length keyword path)
  string(REPLACE "/" ";" names "${path}")
  foreach(name IN LISTS names)
    string(LENGTH "${name}" length)
    if(length GREATER 255)
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path}: a name in it is ${length} "
                          "bytes long, and file systems take at most 255")
    endif()
  endforeach()
endfunction()

# korrin_scalers_real_path(<absolute path> <variable>): the path with every symbolic link of its
# existing part resolved, so that two spellings of one file through a linked folder compare equal.
function(korrin_scalers_real_path path variable)
  set(head "${path}")
  set(tail "")
  while(NOT EXISTS "${head}")
    cmake_path(GET head PARENT_PATH parent)
    if("${parent}" STREQUAL "${head}")
      break()
    endif()
    cmake_path(GET head FILENAME name)
    set(tail "/${name}${tail}")
    set(head "${parent}")
  endwhile()
  file(REAL_PATH "${head}" real)
  set(${variable} "${real}${tail}" PARENT_SCOPE)
endfunction()

# korrin_scalers_package_places(<program target>...): what writing a file must not touch, found
# once per call and set in the caller's variables: package_folders, this package's folder and
# the C interface's headers (korrin/), and package_programs with package_locations, the
# installed programs among the targets and their files, all with their links resolved.
function(korrin_scalers_package_places)
  korrin_scalers_real_path("${CMAKE_CURRENT_FUNCTION_LIST_DIR}" package_folder)
  set(folders "${package_folder}")
  if(TARGET Korrin::c_interface)
    get_target_property(includes Korrin::c_interface INTERFACE_INCLUDE_DIRECTORIES)
    string(REGEX REPLACE "\\$<INSTALL_INTERFACE:[^>]*>" "" includes "${includes}")
    string(REGEX REPLACE "\\$<BUILD_INTERFACE:([^>]*)>" "\\1" includes "${includes}")
    foreach(include IN LISTS includes)
      if(IS_ABSOLUTE "${include}")
        korrin_scalers_real_path("${include}/korrin" folder)
        list(APPEND folders "${folder}")
      endif()
    endforeach()
  endif()
  set(programs "")
  set(locations "")
  foreach(program IN LISTS ARGN)
    if(TARGET ${program})
      get_target_property(installed ${program} IMPORTED)
      if(installed)
        get_target_property(location ${program} LOCATION)
        korrin_scalers_real_path("${location}" location)
        list(APPEND programs ${program})
        list(APPEND locations "${location}")
      endif()
    endif()
  endforeach()
  set(package_folders "${folders}" PARENT_SCOPE)
  set(package_programs "${programs}" PARENT_SCOPE)
  set(package_locations "${locations}" PARENT_SCOPE)
endfunction()

# korrin_scalers_check_destination(<keyword> <path> <real path>): refuses a file whose writing
# would break the generators' installation: one of the installed programs, or a file in this
# package's folder or among the C interface's headers. Reads the caller's package_ variables
# (korrin_scalers_package_places).
function(korrin_scalers_check_destination keyword path real)
  foreach(folder IN LISTS package_folders)
    cmake_path(IS_PREFIX folder "${real}" NORMALIZE inside)
    if(inside)
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} lies in ${folder}, which "
                          "belongs to the KorrinScalers package; choose a file of the engine's own")
    endif()
  endforeach()
  foreach(program location IN ZIP_LISTS package_programs package_locations)
    if("${real}" STREQUAL "${location}")
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} is the program ${program}; "
                          "choose a file of the engine's own")
    endif()
  endforeach()
endfunction()

# korrin_scalers_warn_unless_used(<absolute path>...): for a call without TARGET and LIBRARY, a
# warning at the end of the calling directory when no target of it lists any of the files among
# its sources: then nothing builds them.
function(korrin_scalers_warn_unless_used)
  get_property(calls DIRECTORY PROPERTY korrin_scalers_unchecked_calls)
  list(LENGTH calls id)
  set_property(DIRECTORY APPEND PROPERTY korrin_scalers_unchecked_calls ${id})
  set_property(DIRECTORY PROPERTY "korrin_scalers_call_files ${id}" "${ARGN}")
  set_property(DIRECTORY PROPERTY "korrin_scalers_call_place ${id}" "${CMAKE_CURRENT_LIST_FILE}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL korrin_scalers_warn_unused ${id})")
endfunction()

function(korrin_scalers_warn_unused id)
  get_property(files DIRECTORY PROPERTY "korrin_scalers_call_files ${id}")
  get_property(place DIRECTORY PROPERTY "korrin_scalers_call_place ${id}")
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    foreach(source IN LISTS sources)
      foreach(base "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE path)
        if("${path}" IN_LIST files)
          return()
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(JOIN files ", " names)
  message(WARNING "korrin_generate_scalers: the call in ${place} writes ${names}, but no target "
                  "of its directory has one of them among its sources, and the call gives neither "
                  "TARGET nor LIBRARY: no build makes them. List them among a target's sources, "
                  "or give TARGET <name> or LIBRARY <name>.")
endfunction()

# korrin_scalers_step_limits(): the build step's limits, in the caller's variables
# step_default_seconds, step_fewest_seconds and step_most_seconds (its time limit in seconds) and
# step_sections (what SECTION may be). The step states them in
# generators/scaler_step/step_limits.h; a test holds these equal to it.
function(korrin_scalers_step_limits)
  set(step_default_seconds 60 PARENT_SCOPE)
  set(step_fewest_seconds 1 PARENT_SCOPE)
  set(step_most_seconds 86400 PARENT_SCOPE)
  set(step_sections .text .data PARENT_SCOPE)
endfunction()

# korrin_scalers_time_limit(<variable>): the time limit of a program's run, in seconds: the
# caller's KORRIN_SCALERS_TIMEOUT (a normal or cache variable), the step's default when it is not
# set. Written as the step takes it: decimal digits without a sign, blanks or leading zeros.
function(korrin_scalers_time_limit variable)
  korrin_scalers_step_limits()
  set(seconds ${step_default_seconds})
  if(DEFINED KORRIN_SCALERS_TIMEOUT)
    set(seconds "${KORRIN_SCALERS_TIMEOUT}")
  endif()
  if(NOT "${seconds}" MATCHES "^[1-9][0-9]*$" OR seconds LESS step_fewest_seconds
     OR seconds GREATER step_most_seconds)
    message(FATAL_ERROR "korrin_generate_scalers: KORRIN_SCALERS_TIMEOUT is the time limit of a "
                        "program's run in whole seconds, from ${step_fewest_seconds} to "
                        "${step_most_seconds}, not '${seconds}'")
  endif()
  set(${variable} ${seconds} PARENT_SCOPE)
endfunction()
