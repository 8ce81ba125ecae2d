# korrin_generate_scalers: build rules that keep the scaler sources of an engine's build equal to
# what the generators write.
#
#   korrin_generate_scalers(
#     [OPAQUE <file>]           brenwick's output, byte for byte as the program writes it
#     [TRANSPARENT <file>]      talvorn's output, likewise
#     [OPAQUE_ASM <file>]       from OPAQUE: its assembly as a GNU assembler source
#     [OPAQUE_C <file>]         from OPAQUE: the lines outside its asm statement (CLIP_HEIGHT)
#     [TRANSPARENT_ASM <file>]  from TRANSPARENT: its assembly as a GNU assembler source
#     [TRANSPARENT_C <file>]    from TRANSPARENT: TRANS_CLIP_HEIGHT and sprite_delta
#     [TARGET <name>]           a target, part of the default build, that makes all the files
#     [SECTION .text|.data]     the section of the assembler sources (default: the output's, .data)
#     [LIBRARY <name>])         a static library of the derived sources for the engine to link
#
# The programs are the targets Korrin::brenwick and Korrin::talvorn: imported executables from
# find_package(KorrinScalers), or aliases of the programs' own targets when the generators'
# source tree is added with add_subdirectory. Relative paths are taken from the current binary
# directory, as add_custom_command takes them.
#
# Every build runs the build step (korrin-scaler-step, Korrin::scaler_step) once per program: it
# runs the program with a time limit (KORRIN_SCALERS_TIMEOUT seconds, 60 unless set), checks that
# the output is a complete file of its kind and compares what the files should hold with what
# they hold; only a file that differs is rewritten, through an exclusive temporary file beside it
# that is read back before it is renamed over the file. A file whose content did not change keeps
# its time stamp, so Makefiles and Ninja rebuild nothing that depends on it, and the build that
# rewrites a file reruns what depends on it, at any job count.
#
# LIBRARY needs the languages C and ASM and, for each program the call runs, both derived
# sources; the library assembles the assembler sources, compiles the transparent C part with
# INTERNAL_REFERENCED defined empty (sprite_delta with external linkage), and gives whatever
# links it the folders of the C parts and the package's C interface (korrin/scalers.h).
#
# The rules belong to the directory that calls the function: use the files in targets and custom
# commands of that directory, or make other targets depend on TARGET or link LIBRARY. Misuse (a file named twice,
# here or in another call, also through a linked folder; a keyword given twice; a path the build
# tool cannot take or a file system cannot hold; a file of the generators or of this package)
# stops the configure.

# korrin_scalers_check_path(<keyword> <path>): refuses characters that a build tool or CMake
# itself would read as something else than a part of the file name.
function(korrin_scalers_check_path keyword path)
  string(REGEX MATCH "[;$\\|#<>\n\r]" character "${path}")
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
  message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path}: ${character} cannot stand in "
                      "a file name written by the ${CMAKE_GENERATOR} generator's build rules; "
                      "choose a path without it")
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

# korrin_scalers_check_destination(<keyword> <path> <real path> <program target>...): refuses a
# file whose writing would break the generators' installation: one of the installed programs, or
# a file in this package's folder or among the C interface's headers (korrin/).
function(korrin_scalers_check_destination keyword path real)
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
  foreach(folder IN LISTS folders)
    cmake_path(IS_PREFIX folder "${real}" NORMALIZE inside)
    if(inside)
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} lies in ${folder}, which "
                          "belongs to the KorrinScalers package; choose a file of the engine's own")
    endif()
  endforeach()
  foreach(program IN LISTS ARGN)
    if(TARGET ${program})
      get_target_property(installed ${program} IMPORTED)
      if(installed)
        get_target_property(location ${program} LOCATION)
        korrin_scalers_real_path("${location}" location)
        if("${real}" STREQUAL "${location}")
          message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} is the program ${program}; "
                              "choose a file of the engine's own")
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# korrin_scalers_time_limit(<variable>): the time limit of a program's run, in seconds: the
# caller's KORRIN_SCALERS_TIMEOUT (a normal or cache variable), 60 when it is not set.
function(korrin_scalers_time_limit variable)
  set(seconds 60)
  if(DEFINED KORRIN_SCALERS_TIMEOUT)
    set(seconds "${KORRIN_SCALERS_TIMEOUT}")
  endif()
  if(NOT "${seconds}" MATCHES "^[1-9][0-9]*$" OR seconds GREATER 86400)
    message(FATAL_ERROR "korrin_generate_scalers: KORRIN_SCALERS_TIMEOUT is the time limit of a "
                        "program's run in whole seconds, from 1 to 86400, not '${seconds}'")
  endif()
  set(${variable} ${seconds} PARENT_SCOPE)
endfunction()

function(korrin_generate_scalers)
  set(file_keywords OPAQUE TRANSPARENT OPAQUE_ASM OPAQUE_C TRANSPARENT_ASM TRANSPARENT_C)
  set(keywords ${file_keywords} TARGET SECTION LIBRARY)
  # A function sees its caller's variables: none of theirs may pass for an argument given here.
  foreach(keyword IN LISTS keywords)
    unset(arg_${keyword})
    unset(path_${keyword})
  endforeach()
  # The arguments are taken one by one rather than with cmake_parse_arguments, which keeps only
  # the last of a keyword given twice and drops a keyword whose value is an empty string.
  set(index 0)
  while(index LESS ARGC)
    set(keyword "${ARGV${index}}")
    list(FIND keywords "${keyword}" known)
    if(known EQUAL -1)
      list(JOIN keywords ", " known)
      message(FATAL_ERROR "korrin_generate_scalers: unknown argument '${keyword}'; the keywords "
                          "are ${known}")
    endif()
    if(DEFINED arg_${keyword})
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} is given twice")
    endif()
    math(EXPR index "${index} + 1")
    set(value "")
    if(index LESS ARGC)
      set(value "${ARGV${index}}")
    endif()
    list(FIND keywords "${value}" value_is_keyword)
    if("${value}" STREQUAL "" OR NOT value_is_keyword EQUAL -1)
      message(FATAL_ERROR "korrin_generate_scalers: no value given after ${keyword}")
    endif()
    set(arg_${keyword} "${value}")
    math(EXPR index "${index} + 1")
  endwhile()
  if(NOT DEFINED arg_OPAQUE AND NOT DEFINED arg_TRANSPARENT)
    message(FATAL_ERROR "korrin_generate_scalers: give OPAQUE <file>, TRANSPARENT <file> or both")
  endif()

  # The programs by kind, and the step that runs them.
  set(program_OPAQUE Korrin::brenwick)
  set(program_TRANSPARENT Korrin::talvorn)
  set(step_program Korrin::scaler_step)

  # Every output path, absolute: none may be written twice, in this call or in any other call of
  # this project (the global property), since two rules writing one file race each other. Paths
  # are compared with the links of their existing folders resolved.
  set(call_paths "")
  set(call_keywords "")
  foreach(keyword IN LISTS file_keywords)
    if(NOT DEFINED arg_${keyword})
      continue()
    endif()
    korrin_scalers_check_path(${keyword} "${arg_${keyword}}")
    cmake_path(ABSOLUTE_PATH arg_${keyword} BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
               OUTPUT_VARIABLE path)
    korrin_scalers_check_path(${keyword} "${path}")
    korrin_scalers_check_name_length(${keyword} "${path}")
    korrin_scalers_real_path("${path}" real)
    korrin_scalers_check_destination(${keyword} "${path}" "${real}"
                                     ${program_OPAQUE} ${program_TRANSPARENT} ${step_program})
    list(FIND call_paths "${real}" seen)
    if(NOT seen EQUAL -1)
      list(GET call_keywords ${seen} other)
      message(FATAL_ERROR "korrin_generate_scalers: ${other} and ${keyword} name the same file ${path}")
    endif()
    get_property(writer GLOBAL PROPERTY "korrin_scalers_output ${real}")
    if(NOT "${writer}" STREQUAL "")
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} is already written by "
                          "${writer}; every file can have one writer only")
    endif()
    list(APPEND call_paths "${real}")
    list(APPEND call_keywords ${keyword})
    set(path_${keyword} "${path}")
  endforeach()
  foreach(kind OPAQUE TRANSPARENT)
    if(NOT DEFINED arg_${kind} AND (DEFINED arg_${kind}_ASM OR DEFINED arg_${kind}_C))
      message(FATAL_ERROR "korrin_generate_scalers: ${kind}_ASM and ${kind}_C derive from ${kind} <file>")
    endif()
  endforeach()
  if(DEFINED arg_SECTION)
    if(NOT "${arg_SECTION}" STREQUAL ".text" AND NOT "${arg_SECTION}" STREQUAL ".data")
      message(FATAL_ERROR "korrin_generate_scalers: SECTION is .text or .data, not '${arg_SECTION}'")
    endif()
    if(NOT DEFINED arg_OPAQUE_ASM AND NOT DEFINED arg_TRANSPARENT_ASM)
      message(FATAL_ERROR "korrin_generate_scalers: SECTION is the section of OPAQUE_ASM and "
                          "TRANSPARENT_ASM; give one of them")
    endif()
  endif()
  if(DEFINED arg_LIBRARY)
    foreach(kind OPAQUE TRANSPARENT)
      if(DEFINED arg_${kind} AND (NOT DEFINED arg_${kind}_ASM OR NOT DEFINED arg_${kind}_C))
        message(FATAL_ERROR "korrin_generate_scalers: LIBRARY is made of the derived sources; "
                            "with ${kind}, give ${kind}_ASM and ${kind}_C too")
      endif()
    endforeach()
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    foreach(language C ASM)
      list(FIND languages ${language} enabled)
      if(enabled EQUAL -1)
        message(FATAL_ERROR "korrin_generate_scalers: LIBRARY needs the languages C and ASM, and "
                            "${language} is not enabled; name both in project(... LANGUAGES C ASM) "
                            "or call enable_language(C ASM) first")
      endif()
    endforeach()
  endif()
  foreach(keyword real IN ZIP_LISTS call_keywords call_paths)
    set_property(GLOBAL PROPERTY "korrin_scalers_output ${real}"
                 "${keyword} of the call in ${CMAKE_CURRENT_LIST_FILE}")
  endforeach()

  korrin_scalers_time_limit(timeout)
  if(NOT TARGET ${step_program})
    message(FATAL_ERROR "korrin_generate_scalers: no target ${step_program}; call "
                        "find_package(KorrinScalers) or add the generators with add_subdirectory first")
  endif()
  set(outputs "")
  foreach(kind OPAQUE TRANSPARENT)
    if(NOT DEFINED arg_${kind})
      continue()
    endif()
    set(program ${program_${kind}})
    if(NOT TARGET ${program})
      message(FATAL_ERROR "korrin_generate_scalers: no target ${program}; call "
                          "find_package(KorrinScalers) or add the generators with add_subdirectory first")
    endif()
    string(REPLACE "Korrin::" "" program_name "${program}")
    string(TOLOWER "${kind}" kind_name)

    set(files "${path_${kind}}")
    set(step_arguments --output "${path_${kind}}")
    foreach(part ASM C)
      if(DEFINED path_${kind}_${part})
        string(TOLOWER "${part}" option)
        list(APPEND files "${path_${kind}_${part}}")
        list(APPEND step_arguments --${option} "${path_${kind}_${part}}")
      endif()
    endforeach()
    if(DEFINED arg_SECTION)
      list(APPEND step_arguments --section "${arg_SECTION}")
    endif()
    set(names "")
    foreach(file IN LISTS files)
      cmake_path(GET file FILENAME name)
      list(APPEND names "${name}")
    endforeach()
    list(JOIN names ", " names)

    # The step runs in every build, since only the contents tell whether a file is current, and
    # leaves every file that is current alone; both build tools must then see which files it
    # changed and rebuild only what depends on those.
    # - Ninja restats the outputs (add_custom_command sets restat for outputs that are files, as
    #   long as none is symbolic). The step depends on a symbolic file that its rule never makes,
    #   which is therefore always out of date; one such rule serves every step of the directory.
    #   (A rule without a command would be a phony one, which Ninja does not rerun once the
    #   target it serves depends on anything.)
    # - make reads a file's time stamp again only after a recipe of that file's own rule has run,
    #   and emulates a rule with several outputs by touching the others when they are older than
    #   the first. So the step's only output is a symbolic file of its own (a phony target, run in
    #   every build), and each file has a rule of its own after it, with a recipe that does
    #   nothing, through which make sees the new time stamp in the build that wrote the file, at
    #   any job count. (The recipes that do nothing run the POSIX true, which costs far less than
    #   a CMake process; the step needs a POSIX system anyway.)
    string(SHA1 step_tag "${path_${kind}}")
    string(SUBSTRING "${step_tag}" 0 16 step_tag)
    set(step_folder "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/korrin_scalers")
    if(CMAKE_GENERATOR MATCHES "Makefiles")
      set(step_outputs "${step_folder}/${step_tag}.check")
      set_source_files_properties("${step_outputs}" PROPERTIES SYMBOLIC TRUE)
      set(step_dependencies "")
    else()
      set(step_outputs ${files})
      set(step_dependencies "${step_folder}/always.check")
      get_property(always_made DIRECTORY PROPERTY korrin_scalers_always_check SET)
      if(NOT always_made)
        set_property(DIRECTORY PROPERTY korrin_scalers_always_check TRUE)
        set_source_files_properties("${step_dependencies}" PROPERTIES SYMBOLIC TRUE)
        add_custom_command(OUTPUT "${step_dependencies}" COMMAND true
                           COMMENT "Scaler sources are compared with their programs' output in every build")
      endif()
    endif()
    # A program built in this project orders the step after its build; an installed one is no
    # dependency of the files, so that the step itself reports a missing program.
    get_target_property(installed ${program} IMPORTED)
    if(NOT installed)
      list(APPEND step_dependencies ${program})
    endif()
    # The lock file stands for this tree's runs of the step: they wait for each other (make can
    # run one rule for two targets at once), and one of them removes what an interrupted one left.
    add_custom_command(
      OUTPUT ${step_outputs}
      COMMAND ${step_program} --kind ${kind_name} --program "$<TARGET_FILE:${program}>"
              --timeout ${timeout} --lock "${step_folder}/${step_tag}.lock" ${step_arguments}
      DEPENDS ${step_dependencies}
      COMMENT "Checking ${names} against ${program_name}"
      VERBATIM)
    if(CMAKE_GENERATOR MATCHES "Makefiles")
      foreach(file IN LISTS files)
        add_custom_command(OUTPUT "${file}" COMMAND true DEPENDS ${step_outputs}
                           COMMENT "" VERBATIM)
      endforeach()
    endif()
    list(APPEND outputs ${files})
  endforeach()

  if(DEFINED arg_TARGET)
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  endif()

  if(DEFINED arg_LIBRARY)
    if(NOT TARGET Korrin::c_interface)
      message(FATAL_ERROR "korrin_generate_scalers: no target Korrin::c_interface; this "
                          "KorrinScalers package is incomplete")
    endif()
    # The outputs' rules belong to this directory, and so does the library: building it makes
    # them. The file names need not end in .s and .c, so the languages are given, and to a GNU
    # compiler driver, which goes by the name (and takes what it does not know for a linker
    # input), the assembler sources' language is given too: CMake passes C's (-x c) but no ASM's.
    add_library(${arg_LIBRARY} STATIC)
    set(assembler_options "")
    if(CMAKE_ASM_COMPILER_ID MATCHES "GNU|Clang")
      set(assembler_options -x assembler)
    endif()
    set(include_folders "")
    foreach(kind OPAQUE TRANSPARENT)
      if(NOT DEFINED arg_${kind})
        continue()
      endif()
      set_source_files_properties("${path_${kind}_ASM}" PROPERTIES LANGUAGE ASM
                                  COMPILE_OPTIONS "${assembler_options}")
      target_sources(${arg_LIBRARY} PRIVATE "${path_${kind}_ASM}")
      cmake_path(GET path_${kind}_C PARENT_PATH folder)
      list(APPEND include_folders "${folder}")
    endforeach()
    # The opaque C part is a header; the transparent one defines sprite_delta.
    if(DEFINED arg_OPAQUE)
      set_source_files_properties("${path_OPAQUE_C}" PROPERTIES HEADER_FILE_ONLY TRUE)
      target_sources(${arg_LIBRARY} PRIVATE "${path_OPAQUE_C}")
    endif()
    if(DEFINED arg_TRANSPARENT)
      set_source_files_properties("${path_TRANSPARENT_C}" PROPERTIES LANGUAGE C)
      target_sources(${arg_LIBRARY} PRIVATE "${path_TRANSPARENT_C}")
    endif()
    list(REMOVE_DUPLICATES include_folders)
    target_include_directories(${arg_LIBRARY} PUBLIC ${include_folders})
    target_compile_definitions(${arg_LIBRARY} PRIVATE INTERNAL_REFERENCED=)
    target_link_libraries(${arg_LIBRARY} PUBLIC Korrin::c_interface)
  endif()
endfunction()
