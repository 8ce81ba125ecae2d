# korrin_generate_scalers: build rules that write the scaler sources into an engine's build.
#
#   korrin_generate_scalers(
#     [OPAQUE <file>]           brenwick's output, byte for byte as the program writes it
#     [TRANSPARENT <file>]      talvorn's output, likewise
#     [OPAQUE_ASM <file>]       from OPAQUE: its assembly as a GNU assembler source
#     [OPAQUE_C <file>]         from OPAQUE: the lines outside its asm statement (CLIP_HEIGHT)
#     [TRANSPARENT_ASM <file>]  from TRANSPARENT: its assembly as a GNU assembler source
#     [TRANSPARENT_C <file>]    from TRANSPARENT: TRANS_CLIP_HEIGHT and sprite_delta
#     [TARGET <name>])          a target, part of the default build, that makes all the files
#
# The programs are the targets Korrin::brenwick and Korrin::talvorn: imported executables from
# find_package(KorrinScalers), or aliases of the programs' own targets when the generators'
# source tree is added with add_subdirectory. Relative paths are taken from the current binary
# directory, as add_custom_command takes them. A file is rewritten only when its generator (or
# the script that writes it) has changed; each goes to a temporary file beside it first and is
# renamed over it only when the step succeeded, so a failed run leaves the previous file and
# fails the build with the generator's message.
#
# The rules belong to the directory that calls the function: use the files in targets of that
# directory, or make other targets depend on TARGET.

function(korrin_generate_scalers)
  set(file_keywords OPAQUE TRANSPARENT OPAQUE_ASM OPAQUE_C TRANSPARENT_ASM TRANSPARENT_C)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "${file_keywords};TARGET" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korrin_generate_scalers: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "korrin_generate_scalers: no file given after ${arg_KEYWORDS_MISSING_VALUES}")
  endif()
  if(NOT arg_OPAQUE AND NOT arg_TRANSPARENT)
    message(FATAL_ERROR "korrin_generate_scalers: give OPAQUE <file>, TRANSPARENT <file> or both")
  endif()

  # The scripts stand beside this file, in the source tree and in the installed package alike.
  set(scripts "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  set(outputs "")
  foreach(kind OPAQUE TRANSPARENT)
    if(kind STREQUAL "OPAQUE")
      set(program Korrin::brenwick)
    else()
      set(program Korrin::talvorn)
    endif()
    if(NOT arg_${kind})
      if(arg_${kind}_ASM OR arg_${kind}_C)
        message(FATAL_ERROR "korrin_generate_scalers: ${kind}_ASM and ${kind}_C derive from ${kind} <file>")
      endif()
      continue()
    endif()
    if(NOT TARGET ${program})
      message(FATAL_ERROR "korrin_generate_scalers: no target ${program}; call "
                          "find_package(KorrinScalers) or add the generators with add_subdirectory first")
    endif()

    cmake_path(ABSOLUTE_PATH arg_${kind} BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" OUTPUT_VARIABLE fragment)
    cmake_path(GET fragment FILENAME fragment_name)
    # The target name orders the build after the program's; the file names its binary, so that
    # a rebuilt or reinstalled program reruns the step and nothing else does.
    add_custom_command(
      OUTPUT "${fragment}"
      COMMAND "${CMAKE_COMMAND}" "-DGENERATOR=$<TARGET_FILE:${program}>" "-DOUTPUT=${fragment}"
              -P "${scripts}/RunGenerator.cmake"
      DEPENDS ${program} "$<TARGET_FILE:${program}>" "${scripts}/RunGenerator.cmake"
      COMMENT "Generating ${fragment_name}"
      VERBATIM)
    list(APPEND outputs "${fragment}")

    set(derived "")
    set(derive_arguments "")
    foreach(part ASM C)
      if(arg_${kind}_${part})
        cmake_path(ABSOLUTE_PATH arg_${kind}_${part} BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                   OUTPUT_VARIABLE path)
        list(APPEND derived "${path}")
        list(APPEND derive_arguments "-D${part}_OUTPUT=${path}")
      endif()
    endforeach()
    if(derived)
      add_custom_command(
        OUTPUT ${derived}
        COMMAND "${CMAKE_COMMAND}" "-DFRAGMENT=${fragment}" ${derive_arguments}
                -P "${scripts}/DeriveScalerSources.cmake"
        DEPENDS "${fragment}" "${scripts}/DeriveScalerSources.cmake"
        COMMENT "Deriving sources for current toolchains from ${fragment_name}"
        VERBATIM)
      list(APPEND outputs ${derived})
    endif()
  endforeach()

  if(arg_TARGET)
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  endif()
endfunction()
