# The build rules of korrin_generate_scalers (KorrinScalersFunctions.cmake): the step that runs a
# program and writes its files, and the LIBRARY of the derived sources.

# korrin_scalers_require_target(<target>): the package's targets exist where the function is
# called.
function(korrin_scalers_require_target target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "korrin_generate_scalers: no target ${target}; call "
                        "find_package(KorrinScalers) or add the generators with add_subdirectory first")
  endif()
endfunction()

# korrin_scalers_add_step(<kind> <program target> <seconds> <files variable>): the rules that run
# the step for the program of OPAQUE or TRANSPARENT, and the files they write, set in <files
# variable>. Reads the caller's arg_ and path_ variables.
function(korrin_scalers_add_step kind program seconds files_variable)
  korrin_scalers_require_target(Korrin::scaler_step)
  korrin_scalers_require_target(${program})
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
  # PACKED: after the step, korrin-scaler-pack writes the kind's packed table and, with the opaque
  # kind's step, the layout's unpacker and the header of the bytes both tables unpack into, as
  # the step writes its files (content decides) under the same lock, in the section of the
  # derived sources.
  set(pack_commands "")
  if(DEFINED arg_PACKED)
    korrin_scalers_require_target(Korrin::scaler_pack)
    set(layout standard)
    if(DEFINED arg_LAYOUT)
      set(layout "${arg_LAYOUT}")
    endif()
    set(section .data)
    if(DEFINED arg_SECTION)
      set(section "${arg_SECTION}")
    endif()
    set(pack Korrin::scaler_pack --layout ${layout} --lock "${step_folder}/${step_tag}.lock")
    list(APPEND pack_commands COMMAND ${pack} --kind ${kind_name} --section ${section}
                              --output "${path_PACKED_${kind}}")
    set(packed "${path_PACKED_${kind}}")
    if(kind STREQUAL "OPAQUE")
      list(APPEND pack_commands COMMAND ${pack} --unpacker --section ${section}
                                --output "${path_UNPACKER}"
                                COMMAND ${pack} --sizes --output "${path_UNPACKED_BYTES}")
      list(APPEND packed "${path_UNPACKER}" "${path_UNPACKED_BYTES}")
    endif()
    list(APPEND files ${packed})
    if(NOT CMAKE_GENERATOR MATCHES "Makefiles")
      list(APPEND step_outputs ${packed})
    endif()
    get_target_property(installed Korrin::scaler_pack IMPORTED)
    if(NOT installed)
      list(APPEND step_dependencies Korrin::scaler_pack)
    endif()
  endif()
  # The lock file stands for this tree's runs of the step: they wait for each other (make can run
  # one rule for two targets at once), and one of them removes what an interrupted one left. The
  # time limit is passed whatever it is, so that the step and this package need not agree on a
  # default.
  add_custom_command(
    OUTPUT ${step_outputs}
    COMMAND Korrin::scaler_step --kind ${kind_name} --program "$<TARGET_FILE:${program}>"
            --timeout ${seconds} --timeout-setting KORRIN_SCALERS_TIMEOUT
            --lock "${step_folder}/${step_tag}.lock" ${step_arguments}
    ${pack_commands}
    DEPENDS ${step_dependencies}
    COMMENT "Checking ${names} against ${program_name}"
    VERBATIM)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    foreach(file IN LISTS files)
      add_custom_command(OUTPUT "${file}" COMMAND true DEPENDS ${step_outputs}
                         COMMENT "" VERBATIM)
    endforeach()
  endif()
  set(${files_variable} ${files} PARENT_SCOPE)
endfunction()

# korrin_scalers_add_library(): the static library LIBRARY <name> of the derived sources of the
# programs the call runs (with PACKED, of the unpacker and the packed tables in place of the code's
# sources, and KORRIN_SCALERS_PACKED defined for what links it), with the folders of the C parts
# and the C interface for whatever links it. Reads the caller's arg_ and path_ variables.
function(korrin_scalers_add_library)
  korrin_scalers_require_target(Korrin::c_interface)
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
  # The code's assembler sources, or with PACKED the unpacker and the tables instead.
  set(assembler_sources "")
  foreach(kind OPAQUE TRANSPARENT)
    if(NOT DEFINED arg_${kind})
      continue()
    endif()
    list(APPEND assembler_sources "${path_${kind}_ASM}")
    cmake_path(GET path_${kind}_C PARENT_PATH folder)
    list(APPEND include_folders "${folder}")
  endforeach()
  if(DEFINED arg_PACKED)
    set(assembler_sources "${path_UNPACKER}" "${path_PACKED_OPAQUE}" "${path_PACKED_TRANSPARENT}")
    set_source_files_properties("${path_UNPACKED_BYTES}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${arg_LIBRARY} PRIVATE "${path_UNPACKED_BYTES}")
    cmake_path(GET path_UNPACKED_BYTES PARENT_PATH folder)
    list(APPEND include_folders "${folder}")
    target_compile_definitions(${arg_LIBRARY} INTERFACE KORRIN_SCALERS_PACKED)
  endif()
  foreach(source IN LISTS assembler_sources)
    set_source_files_properties("${source}" PROPERTIES LANGUAGE ASM
                                COMPILE_OPTIONS "${assembler_options}")
    target_sources(${arg_LIBRARY} PRIVATE "${source}")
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
endfunction()
