# korrin_generate_scalers: build rules that keep the scaler sources of an engine's build equal to
# what the generators write.
#
#   korrin_generate_scalers(LIBRARY scalers SECTION .text)    the short call: every file defaulted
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
#     [LIBRARY <name>]          a static library of the derived sources for the engine to link
#     [LAYOUT fast|standard])   the routines' layout (default standard): fast runs brenwick-fast
#                               and talvorn-fast instead, whose routines draw the same words in
#                               fewer cycles and more bytes; symbols, tables and calls are the same
#
#   keyword          default                                   needs
#   OPAQUE           with LIBRARY: <library>/opaque_scalers.c   -
#   TRANSPARENT      with LIBRARY: <library>/transparent_scalers.c
#   OPAQUE_ASM       with LIBRARY: <library>/opaque_scalers.s   OPAQUE (or LIBRARY)
#   OPAQUE_C         with LIBRARY: <library>/opaque_scalers.h   OPAQUE (or LIBRARY)
#   TRANSPARENT_ASM  with LIBRARY: <library>/transparent_scalers.s       TRANSPARENT (or LIBRARY)
#   TRANSPARENT_C    with LIBRARY: <library>/transparent_scalers_data.c  TRANSPARENT (or LIBRARY)
#   TARGET           none                                      a name no target has
#   SECTION          the generated files' .data                OPAQUE_ASM or TRANSPARENT_ASM
#   LIBRARY          none                                      a name no target has; the languages
#                                                              C and ASM; the 68000 cross compiler
#   LAYOUT           standard                                  -
# Without LIBRARY, OPAQUE, TRANSPARENT or both must be given. With LIBRARY, a call that names
# neither runs both programs; one that names files of one kind only runs that program. Every
# file it does not name is in the folder <library> of the current binary directory, where
# <library> is the LIBRARY's name.
#
# The programs are the targets Korrin::brenwick and Korrin::talvorn (with LAYOUT fast
# Korrin::brenwick_fast and Korrin::talvorn_fast): imported executables from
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
# LIBRARY needs the languages C and ASM, compiled for the 68000, and, for each program the call
# runs, both derived sources (defaulted where not named); the library assembles the assembler
# sources, compiles the transparent C part with INTERNAL_REFERENCED defined empty (sprite_delta
# with external linkage), and gives whatever links it the folders of the C parts and the
# package's C interface (korrin/scalers.h).
#
# The rules belong to the directory that calls the function: use the files in targets and custom
# commands of that directory, or make other targets depend on TARGET or link LIBRARY; a call whose
# files no target of its directory uses gets a warning. Misuse (a file named twice, here or in
# another call, also through a linked folder; a keyword given twice; a path the build tool cannot
# take, a file system cannot hold or that is a folder; a file of the generators or of this
# package; a derived file without its source; a target name that is taken or no name; LIBRARY
# with a compiler for another machine) stops the configure.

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

# korrin_scalers_default_library_files(): the files a call with LIBRARY does not name, set in the
# caller's arg_ variables: both programs' when it names files of neither, and every file of a
# program it runs, in the folder named after the library.
function(korrin_scalers_default_library_files)
  set(run_kinds "")
  foreach(kind OPAQUE TRANSPARENT)
    if(DEFINED arg_${kind} OR DEFINED arg_${kind}_ASM OR DEFINED arg_${kind}_C)
      list(APPEND run_kinds ${kind})
    endif()
  endforeach()
  if("${run_kinds}" STREQUAL "")
    set(run_kinds OPAQUE TRANSPARENT)
  endif()
  set(default_OPAQUE opaque_scalers.c)
  set(default_OPAQUE_ASM opaque_scalers.s)
  set(default_OPAQUE_C opaque_scalers.h)
  set(default_TRANSPARENT transparent_scalers.c)
  set(default_TRANSPARENT_ASM transparent_scalers.s)
  set(default_TRANSPARENT_C transparent_scalers_data.c)
  foreach(kind IN LISTS run_kinds)
    foreach(keyword ${kind} ${kind}_ASM ${kind}_C)
      if(NOT DEFINED arg_${keyword})
        set(arg_${keyword} "${arg_LIBRARY}/${default_${keyword}}" PARENT_SCOPE)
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
  set(keywords ${file_keywords} TARGET SECTION LIBRARY LAYOUT)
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
  korrin_scalers_check_derived_sources()
  if(DEFINED arg_LIBRARY)
    korrin_scalers_default_library_files()
  endif()
  if(NOT DEFINED arg_OPAQUE AND NOT DEFINED arg_TRANSPARENT)
    message(FATAL_ERROR "korrin_generate_scalers: give OPAQUE <file>, TRANSPARENT <file> or both, "
                        "or LIBRARY <name>, which names them itself")
  endif()
  korrin_scalers_check_target_names()

  # The programs by kind, of the layout asked for, and the step that runs them.
  set(layout_suffix "")
  if(DEFINED arg_LAYOUT)
    if("${arg_LAYOUT}" STREQUAL "fast")
      set(layout_suffix "_fast")
    elseif(NOT "${arg_LAYOUT}" STREQUAL "standard")
      message(FATAL_ERROR "korrin_generate_scalers: LAYOUT is fast or standard, not '${arg_LAYOUT}'")
    endif()
  endif()
  set(program_OPAQUE Korrin::brenwick${layout_suffix})
  set(program_TRANSPARENT Korrin::talvorn${layout_suffix})
  set(step_program Korrin::scaler_step)

  # Every output path, absolute: none may be written twice, in this call or in any other call of
  # this project (the global property), since two rules writing one file race each other. Paths
  # are compared with the links of their existing folders resolved.
  set(call_paths "")
  set(call_keywords "")
  korrin_scalers_package_places(Korrin::brenwick Korrin::talvorn Korrin::brenwick_fast
                                Korrin::talvorn_fast ${step_program})
  foreach(keyword IN LISTS file_keywords)
    if(NOT DEFINED arg_${keyword})
      continue()
    endif()
    korrin_scalers_check_path(${keyword} "${arg_${keyword}}")
    cmake_path(ABSOLUTE_PATH arg_${keyword} BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
               OUTPUT_VARIABLE path)
    korrin_scalers_check_path(${keyword} "${path}")
    korrin_scalers_check_not_folder(${keyword} "${path}")
    korrin_scalers_check_name_length(${keyword} "${path}")
    korrin_scalers_real_path("${path}" real)
    korrin_scalers_check_destination(${keyword} "${path}" "${real}")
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
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    foreach(language C ASM)
      list(FIND languages ${language} enabled)
      if(enabled EQUAL -1)
        message(FATAL_ERROR "korrin_generate_scalers: LIBRARY needs the languages C and ASM, and "
                            "${language} is not enabled; name both in project(... LANGUAGES C ASM) "
                            "or call enable_language(C ASM) first")
      endif()
    endforeach()
    korrin_scalers_check_m68k_compilers()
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
    string(REPLACE "_" "-" program_name "${program_name}")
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
  elseif(NOT DEFINED arg_LIBRARY)
    korrin_scalers_warn_unless_used(${call_paths})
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
