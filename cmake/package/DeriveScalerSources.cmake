# Splits a generated scaler file into sources that current toolchains accept. The generated file
# keeps its whole assembly in one string literal with real line breaks, asm(".data ... ");
# which today's C compilers reject.
#   cmake -DFRAGMENT=<generated file> [-DASM_OUTPUT=<file.s>] [-DC_OUTPUT=<file>]
#         -P DeriveScalerSources.cmake
# ASM_OUTPUT gets the string as a GNU assembler source, starting with its `.data` line, with a
# .globl line for each symbol the engine calls: the jump tables and the routine labels, which
# were visible to the engine's C code only while the asm statement stood in the same
# translation unit. C_OUTPUT gets every line outside the asm statement: the banner, the height
# macro and, from talvorn, sprite_delta.
# Each output is written beside itself first and renamed into place.
if(NOT FRAGMENT OR (NOT ASM_OUTPUT AND NOT C_OUTPUT))
  message(FATAL_ERROR "DeriveScalerSources.cmake needs -DFRAGMENT=<file> and -DASM_OUTPUT=<file> "
                      "or -DC_OUTPUT=<file>")
endif()

# The whole text is handled as one string, never as a CMake list: its lines hold semicolons.
file(READ "${FRAGMENT}" text)
set(opening "\nasm(\"")
set(closing "\n\");\n")
string(FIND "${text}" "${opening}" open_at)
string(FIND "${text}" "${opening}" last_open_at REVERSE)
string(FIND "${text}" "${closing}" close_at REVERSE)
if(open_at EQUAL -1 OR NOT open_at EQUAL last_open_at OR close_at LESS open_at)
  message(FATAL_ERROR "${FRAGMENT} does not hold exactly one asm(\" ... \"); statement")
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
if(assembly MATCHES "[\\\"]")
  message(FATAL_ERROR "the asm string of ${FRAGMENT} holds a backslash or a quote; its lines "
                      "are not the assembler's text")
endif()

function(write_then_rename output content)
  file(WRITE "${output}.tmp" "${content}")
  file(RENAME "${output}.tmp" "${output}")
endfunction()

if(ASM_OUTPUT)
  set(symbol_pattern "\n(__scale[0-9][0-9][0-9]|__tr_scale[0-9][0-9][0-9]|ScalerJumpTable|TransScalerJumpTable):")
  string(REGEX MATCHALL "${symbol_pattern}" label_lines "\n${assembly}")
  if(NOT label_lines MATCHES "ScalerJumpTable:")
    message(FATAL_ERROR "the asm string of ${FRAGMENT} has no jump table label")
  endif()
  set(globals "")
  foreach(label_line IN LISTS label_lines)
    string(REGEX REPLACE "^\n(.*):$" ".globl \\1\n" global "${label_line}")
    string(APPEND globals "${global}")
  endforeach()
  # After the first line, the `.data` that the opening line holds.
  string(FIND "${assembly}" "\n" first_line_end)
  math(EXPR rest_at "${first_line_end} + 1")
  string(SUBSTRING "${assembly}" 0 ${rest_at} first_line)
  string(SUBSTRING "${assembly}" ${rest_at} -1 rest)
  write_then_rename("${ASM_OUTPUT}" "${first_line}${globals}${rest}")
endif()

if(C_OUTPUT)
  write_then_rename("${C_OUTPUT}" "${before}${after}")
endif()
