# korrin_generate_scalers: build rules that keep the scaler sources of an engine's build equal to
# what the generators write.
#
#   korrin_generate_scalers(LIBRARY scalers SECTION .text)    the short call: every file defaulted
#   korrin_generate_scalers(<keyword> <value> ...)            korrin_scalers_keywords lists them
#   korrin_generate_scalers(LIBRARY scalers PACKED ...)        the library of the packed scalers
#
# The generators' reference of the function (docs/generate-scalers.md in their source) describes
# every keyword, its default and what it needs, and what the build rules promise of each file;
# the default names of the files a LIBRARY call does not name are korrin_scalers_default_name's.
#
# The programs are the package's targets Korrin::<program> (KorrinScalersPrograms.cmake):
# imported executables from find_package(KorrinScalers), or aliases of the programs' own targets
# when the generators' source tree is added with add_subdirectory. Every build runs the build
# step (Korrin::scaler_step) once per program; misuse stops the configure
# (KorrinScalersChecks.cmake); the rules themselves are KorrinScalersRules.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersPrograms.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersChecks.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KorrinScalersRules.cmake")

# korrin_scalers_keywords(<file keywords variable> <keywords variable>): the function's keywords,
# the files' first. A flag (korrin_scalers_flags) takes no value.
function(korrin_scalers_keywords file_variable all_variable)
  set(files OPAQUE TRANSPARENT OPAQUE_ASM OPAQUE_C TRANSPARENT_ASM TRANSPARENT_C)
  set(${file_variable} ${files} PARENT_SCOPE)
  set(${all_variable} ${files} TARGET SECTION LIBRARY LAYOUT PACKED PARENT_SCOPE)
endfunction()

function(korrin_scalers_flags variable)
  set(${variable} PACKED PARENT_SCOPE)
endfunction()

# korrin_scalers_packed_files(<variable>): the files a call with PACKED writes besides the
# programs', each <name>:<file>, in the folder of the library: each kind's packed table, the
# layout's unpacker and the header of the bytes they unpack into (korrin-scaler-pack's sources).
function(korrin_scalers_packed_files variable)
  set(${variable}
      PACKED_OPAQUE:opaque_scalers_packed.s
      PACKED_TRANSPARENT:transparent_scalers_packed.s
      UNPACKER:unpack_scalers.s
      UNPACKED_BYTES:korrin_unpacked_bytes.h
      PARENT_SCOPE)
endfunction()

# korrin_scalers_default_name(<keyword> <variable> [<infix>]): the name of the file of a keyword
# that a call with LIBRARY does not name, in the folder <library>: the kind's, opaque_scalers or
# transparent_scalers, then the infix (the project's own build names its fast layout's files
# with _fast there), then .c for the program's output, .s for the assembler source, and .h or
# _data.c for the opaque or transparent C part.
function(korrin_scalers_default_name keyword variable)
  set(ending_OPAQUE .c)
  set(ending_OPAQUE_ASM .s)
  set(ending_OPAQUE_C .h)
  set(ending_TRANSPARENT .c)
  set(ending_TRANSPARENT_ASM .s)
  set(ending_TRANSPARENT_C _data.c)
  # (ARGV2 beyond ARGC would be a caller's.)
  set(infix "")
  if(ARGC GREATER 2)
    set(infix "${ARGV2}")
  endif()
  string(REGEX REPLACE "_(ASM|C)$" "" kind "${keyword}")
  string(TOLOWER "${kind}" kind)
  set(${variable} "${kind}_scalers${infix}${ending_${keyword}}" PARENT_SCOPE)
endfunction()

# korrin_scalers_read_arguments(): the call's arguments, which the caller keeps one by one in
# argument_<index> (a list would lose the empty ones and split a path at ;) with argument_count,
# as arg_<keyword> in the caller. One by one rather than with cmake_parse_arguments, which keeps
# only the last of a keyword given twice and drops a keyword whose value is an empty string. A
# keyword not given leaves no arg_ variable: none of the caller's may pass for one.
function(korrin_scalers_read_arguments)
  korrin_scalers_keywords(file_keywords keywords)
  korrin_scalers_flags(flags)
  foreach(keyword IN LISTS keywords)
    unset(arg_${keyword})
    unset(arg_${keyword} PARENT_SCOPE)
  endforeach()
  set(index 0)
  while(index LESS argument_count)
    set(keyword "${argument_${index}}")
    if(NOT keyword IN_LIST keywords)
      list(JOIN keywords ", " known)
      message(FATAL_ERROR "korrin_generate_scalers: unknown argument '${keyword}'; the keywords "
                          "are ${known}")
    endif()
    if(DEFINED arg_${keyword})
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} is given twice")
    endif()
    math(EXPR index "${index} + 1")
    if(keyword IN_LIST flags)
      set(arg_${keyword} TRUE)
      set(arg_${keyword} TRUE PARENT_SCOPE)
      continue()
    endif()
    set(value "")
    if(index LESS argument_count)
      set(value "${argument_${index}}")
    endif()
    if("${value}" STREQUAL "" OR value IN_LIST keywords)
      message(FATAL_ERROR "korrin_generate_scalers: no value given after ${keyword}")
    endif()
    set(arg_${keyword} "${value}")
    set(arg_${keyword} "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endwhile()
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
  foreach(kind IN LISTS run_kinds)
    foreach(keyword ${kind} ${kind}_ASM ${kind}_C)
      if(NOT DEFINED arg_${keyword})
        korrin_scalers_default_name(${keyword} name)
        set(arg_${keyword} "${arg_LIBRARY}/${name}" PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

# korrin_scalers_check_call(): what the call asks for, apart from its paths: its files, names,
# SECTION, LAYOUT and LIBRARY's languages. Sets the caller's program_OPAQUE and
# program_TRANSPARENT, the programs of the layout asked for. Reads the caller's arg_ variables.
function(korrin_scalers_check_call)
  korrin_scalers_check_derived_sources()
  if(NOT DEFINED arg_OPAQUE AND NOT DEFINED arg_TRANSPARENT)
    message(FATAL_ERROR "korrin_generate_scalers: give OPAQUE <file>, TRANSPARENT <file> or both, "
                        "or LIBRARY <name>, which names them itself")
  endif()
  korrin_scalers_check_target_names()
  set(layout standard)
  if(DEFINED arg_LAYOUT)
    set(layout "${arg_LAYOUT}")
  endif()
  korrin_scalers_layouts(layouts)
  if(NOT layout IN_LIST layouts)
    list(JOIN layouts " or " known)
    message(FATAL_ERROR "korrin_generate_scalers: LAYOUT is ${known}, not '${layout}'")
  endif()
  foreach(kind OPAQUE TRANSPARENT)
    string(TOLOWER ${kind} kind_name)
    korrin_scalers_program_of(${kind_name} ${layout} program)
    set(program_${kind} Korrin::${program} PARENT_SCOPE)
  endforeach()
  if(DEFINED arg_SECTION)
    korrin_scalers_step_limits()
    if(NOT arg_SECTION IN_LIST step_sections)
      list(JOIN step_sections " or " known)
      message(FATAL_ERROR "korrin_generate_scalers: SECTION is ${known}, not '${arg_SECTION}'")
    endif()
    if(NOT DEFINED arg_OPAQUE_ASM AND NOT DEFINED arg_TRANSPARENT_ASM)
      message(FATAL_ERROR "korrin_generate_scalers: SECTION is the section of OPAQUE_ASM and "
                          "TRANSPARENT_ASM; give one of them")
    endif()
  endif()
  if(DEFINED arg_PACKED AND (NOT DEFINED arg_LIBRARY OR NOT DEFINED arg_OPAQUE OR
                             NOT DEFINED arg_TRANSPARENT))
    message(FATAL_ERROR "korrin_generate_scalers: PACKED makes the LIBRARY of both programs' "
                        "packed tables; give LIBRARY, with the files of both programs or none")
  endif()
  if(DEFINED arg_LIBRARY)
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    foreach(language C ASM)
      if(NOT language IN_LIST languages)
        message(FATAL_ERROR "korrin_generate_scalers: LIBRARY needs the languages C and ASM, and "
                            "${language} is not enabled; name both in project(... LANGUAGES C ASM) "
                            "or call enable_language(C ASM) first")
      endif()
    endforeach()
    korrin_scalers_check_m68k_compilers()
  endif()
endfunction()

# korrin_scalers_output_paths(): every file of the call as an absolute path, path_<keyword> in
# the caller, checked: a path the build tools take, no folder, no file of the package, and none
# written twice, in this call or in any other call of this project (the global property), since
# two rules writing one file race each other; paths are compared with the links of their
# existing folders resolved. Also sets the caller's call_paths, those resolved paths, for the
# warning of korrin_scalers_warn_unless_used. Reads the caller's arg_ variables.
function(korrin_scalers_output_paths)
  korrin_scalers_keywords(file_keywords keywords)
  # The build folder holds the steps' own files, which the rules name too.
  korrin_scalers_check_path("the build folder" "${CMAKE_CURRENT_BINARY_DIR}")
  korrin_scalers_program_names(names)
  list(TRANSFORM names PREPEND Korrin::)
  korrin_scalers_package_places(${names} Korrin::scaler_step)
  set(call_paths "")
  set(call_keywords "")
  if(DEFINED arg_PACKED)
    korrin_scalers_packed_files(packed_files)
    foreach(entry IN LISTS packed_files)
      string(REPLACE ":" ";" fields "${entry}")
      list(GET fields 0 keyword)
      list(GET fields 1 name)
      set(arg_${keyword} "${arg_LIBRARY}/${name}")
      list(APPEND file_keywords ${keyword})
    endforeach()
  endif()
  foreach(keyword IN LISTS file_keywords)
    unset(path_${keyword} PARENT_SCOPE)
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
      message(FATAL_ERROR "korrin_generate_scalers: ${other} and ${keyword} name the same file "
                          "${path}")
    endif()
    get_property(writer GLOBAL PROPERTY "korrin_scalers_output ${real}")
    if(NOT "${writer}" STREQUAL "")
      message(FATAL_ERROR "korrin_generate_scalers: ${keyword} ${path} is already written by "
                          "${writer}; every file can have one writer only")
    endif()
    list(APPEND call_paths "${real}")
    list(APPEND call_keywords ${keyword})
    set(path_${keyword} "${path}" PARENT_SCOPE)
  endforeach()
  set(call_paths "${call_paths}" PARENT_SCOPE)
  set(call_keywords "${call_keywords}" PARENT_SCOPE)
endfunction()

# korrin_scalers_claim_paths(): the call's files, marked in the global property as written by it.
# Reads the caller's call_ variables.
function(korrin_scalers_claim_paths)
  foreach(keyword real IN ZIP_LISTS call_keywords call_paths)
    set_property(GLOBAL PROPERTY "korrin_scalers_output ${real}"
                 "${keyword} of the call in ${CMAKE_CURRENT_LIST_FILE}")
  endforeach()
endfunction()

function(korrin_generate_scalers)
  # The arguments one by one, for korrin_scalers_read_arguments.
  set(argument_count ${ARGC})
  foreach(index RANGE ${ARGC})
    if(index LESS ARGC)
      set(argument_${index} "${ARGV${index}}")
    endif()
  endforeach()
  korrin_scalers_read_arguments()
  if(DEFINED arg_LIBRARY)
    korrin_scalers_default_library_files()
  endif()
  korrin_scalers_check_call()
  korrin_scalers_output_paths()
  korrin_scalers_claim_paths()
  korrin_scalers_time_limit(timeout)

  set(outputs "")
  foreach(kind OPAQUE TRANSPARENT)
    if(DEFINED arg_${kind})
      korrin_scalers_add_step(${kind} ${program_${kind}} ${timeout} files)
      list(APPEND outputs ${files})
    endif()
  endforeach()
  if(DEFINED arg_TARGET)
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  elseif(NOT DEFINED arg_LIBRARY)
    korrin_scalers_warn_unless_used(${call_paths})
  endif()
  if(DEFINED arg_LIBRARY)
    korrin_scalers_add_library()
  endif()
endfunction()
