# What each file of korrin_generate_scalers should hold, worked out in memory: the generator's
# output and the sources derived from it. Included by the build step's scripts, which compare
# these contents with the files on disk and write only what differs.

# korrin_run_scaler_generator(<program> <text variable> <error variable>)
# Runs the program and sets <text variable> to its standard output. On failure <error
# variable> says what went wrong, in words that tell a program that cannot be started from one
# that failed or was killed, with anything it wrote on standard error; otherwise it is empty.
function(korrin_run_scaler_generator program text_variable error_variable)
  set(${text_variable} "" PARENT_SCOPE)
  if(NOT EXISTS "${program}")
    set(${error_variable} "${program} does not exist." PARENT_SCOPE)
    return()
  endif()
  if(IS_DIRECTORY "${program}")
    set(${error_variable} "${program} is a folder, not a program." PARENT_SCOPE)
    return()
  endif()
  # The output stays in memory: nothing is written until it is known to be complete.
  execute_process(
    COMMAND "${program}"
    OUTPUT_VARIABLE text
    ERROR_VARIABLE messages
    RESULT_VARIABLE status)
  if("${messages}" STREQUAL "")
    set(said "")
  else()
    string(STRIP "${messages}" messages)
    set(said "\nIt wrote on standard error:\n${messages}")
  endif()
  # The status is the exit status when the program ran to its end, and otherwise a text: the
  # name of the signal that ended it, or the system's reason why it could not be started.
  set(error "")
  if("${status}" STREQUAL "0")
    if(NOT "${messages}" STREQUAL "")
      message(NOTICE "${program} succeeded and wrote on standard error:\n${messages}")
    endif()
    set(${text_variable} "${text}" PARENT_SCOPE)
  elseif("${status}" MATCHES "^[0-9]+$")
    if("${messages}" STREQUAL "")
      set(said " It wrote nothing on standard error.")
    endif()
    set(error "${program} failed with exit status ${status}.${said}")
  elseif("${status}" MATCHES "[Ss]ignal|[Kk]illed|[Tt]erminated|[Aa]bort|[Ff]ault|[Ee]xception|[Ii]nterrupt|[Ii]llegal instruction|[Bb]us error")
    set(error "${program} was killed by a signal (${status}).${said}")
  elseif("${status}" STREQUAL "Permission denied")
    set(error "${program} cannot be run: it is not executable (${status}).")
  else()
    set(error "${program} cannot be run (${status}).")
  endif()
  set(${error_variable} "${error}" PARENT_SCOPE)
endfunction()

# korrin_derive_scaler_sources(<text> <name> <section> <assembly variable> <C variable>
#                              <error variable>)
# Splits a generator's output into sources that current toolchains accept. The output keeps its
# whole assembly in one string literal with real line breaks, asm(".data ... "); which today's C
# compilers reject. The assembly source is the string's text with a .globl line for each symbol
# the engine calls after its first line: the jump tables and the routine labels, which were
# visible to the engine's C code only while the asm statement stood in the same translation
# unit. Its first line, the `.data` of the output, becomes <section> when that is not empty. It
# ends with a .note.GNU-stack section, which tells the linker that the code needs no executable
# stack. The C part is every line outside the asm statement: the banner, the height macro and,
# from talvorn, sprite_delta, whose declaration starts with INTERNAL_REFERENCED, a macro the
# engine defines; a check before that line stops the compile with a clear message when it has
# not. <name> names the output in messages.
function(korrin_derive_scaler_sources text name section assembly_variable c_variable error_variable)
  set(${error_variable} "" PARENT_SCOPE)
  # The whole text is handled as one string, never as a CMake list: its lines hold semicolons.
  set(opening "\nasm(\"")
  set(closing "\n\");\n")
  string(FIND "${text}" "${opening}" open_at)
  string(FIND "${text}" "${opening}" last_open_at REVERSE)
  string(FIND "${text}" "${closing}" close_at REVERSE)
  if(open_at EQUAL -1 OR NOT open_at EQUAL last_open_at OR close_at LESS open_at)
    set(${error_variable} "${name} does not hold exactly one asm(\" ... \"); statement." PARENT_SCOPE)
    return()
  endif()

  string(LENGTH "${opening}" opening_length)
  string(LENGTH "${closing}" closing_length)
  math(EXPR body_at "${open_at} + ${opening_length}")
  # The string's text runs to the line feed that ends its last line.
  math(EXPR body_length "${close_at} + 1 - ${body_at}")
  math(EXPR after_at "${close_at} + ${closing_length}")
  math(EXPR before_length "${open_at} + 1")
  string(SUBSTRING "${text}" ${body_at} ${body_length} assembly)
  string(SUBSTRING "${text}" 0 ${before_length} before)
  string(SUBSTRING "${text}" ${after_at} -1 after)

  # The raw lines are the string's value only while they hold no escape sequence or quote.
  if("${assembly}" MATCHES "[\\\"]")
    string(CONCAT message "The asm string of ${name} holds a backslash or a quote; its lines are "
                  "not the assembler's text.")
    set(${error_variable} "${message}" PARENT_SCOPE)
    return()
  endif()

  # The symbols are the string's labels but the runs' local ones, which start with three
  # underscores: the output names its own jump table and routines, so no name is repeated here.
  string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_]*:" label_lines "\n${assembly}")
  set(globals "")
  foreach(label_line IN LISTS label_lines)
    if(NOT "${label_line}" MATCHES "^\n___")
      string(REGEX REPLACE "^\n(.*):$" ".globl \\1\n" global "${label_line}")
      string(APPEND globals "${global}")
    endif()
  endforeach()
  if("${globals}" STREQUAL "")
    set(${error_variable} "The asm string of ${name} has no label that the engine calls."
        PARENT_SCOPE)
    return()
  endif()
  # After the first line, the `.data` that the opening line holds.
  string(FIND "${assembly}" "\n" first_line_end)
  math(EXPR rest_at "${first_line_end} + 1")
  string(SUBSTRING "${assembly}" 0 ${rest_at} first_line)
  string(SUBSTRING "${assembly}" ${rest_at} -1 rest)
  if(NOT "${section}" STREQUAL "")
    set(first_line "${section}\n")
  endif()
  set(${assembly_variable} "${first_line}${globals}${rest}.section .note.GNU-stack,\"\",@progbits\n"
      PARENT_SCOPE)

  set(c_part "${before}${after}")
  string(FIND "${c_part}" "\nINTERNAL_REFERENCED" use_at)
  if(NOT use_at EQUAL -1)
    math(EXPR use_at "${use_at} + 1")
    string(SUBSTRING "${c_part}" 0 ${use_at} head)
    string(SUBSTRING "${c_part}" ${use_at} -1 tail)
    set(c_part "${head}#ifndef INTERNAL_REFERENCED\n#error \"define INTERNAL_REFERENCED (empty for an array with external linkage, or static) before this file\"\n#endif\n${tail}")
  endif()
  set(${c_variable} "${c_part}" PARENT_SCOPE)
endfunction()

# korrin_scaler_contents(<program> <derive> <section> <prefix>)
# Sets <prefix>_FRAGMENT to what the program writes and, when <derive> is true, <prefix>_ASM and
# <prefix>_C to the sources derived from it, the assembly in <section> (empty: the output's own).
# <prefix>_ERROR is empty on success and says what went wrong otherwise.
function(korrin_scaler_contents program derive section prefix)
  korrin_run_scaler_generator("${program}" text error)
  if("${error}" STREQUAL "" AND derive)
    cmake_path(GET program FILENAME name)
    korrin_derive_scaler_sources("${text}" "the output of ${name}" "${section}" assembly c_part error)
    set(${prefix}_ASM "${assembly}" PARENT_SCOPE)
    set(${prefix}_C "${c_part}" PARENT_SCOPE)
  endif()
  set(${prefix}_FRAGMENT "${text}" PARENT_SCOPE)
  set(${prefix}_ERROR "${error}" PARENT_SCOPE)
endfunction()
