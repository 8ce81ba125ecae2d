# How korrin_derive_scaler_sources splits a generator's output, and how it refuses one it cannot
# split: each refusal with the message meant for it. Run with cmake -P:
#   cmake -DSCALER_CONTENTS=<path of ScalerContents.cmake> -P derived_sources_test.cmake
include("${SCALER_CONTENTS}")

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${what}:\n  got      [${actual}]\n  expected [${expected}]")
  endif()
endfunction()

set(head "/* banner */\n#define CLIP_HEIGHT 168 // max.\n")
set(statement [=[
asm(".data
__scale002:
btst #30,%d0;nop
beq.s ___a0000
___a0000:
rts
ScalerJumpTable:
jmp __scale002(%pc)
");
]=])

# A good output: the assembly gets its .globl lines and the stack note, the C part the rest.
korrin_derive_scaler_sources("${head}\n${statement}" "good" "" assembly c_part error)
expect("a good output's error" "${error}" "")
string(CONCAT good_assembly
       ".data\n.globl __scale002\n.globl ScalerJumpTable\n"
       "__scale002:\nbtst #30,%d0;nop\nbeq.s ___a0000\n___a0000:\nrts\n"
       "ScalerJumpTable:\njmp __scale002(%pc)\n"
       ".section .note.GNU-stack,\"\",@progbits\n")
expect("a good output's assembly" "${assembly}" "${good_assembly}")
expect("a good output's C part" "${c_part}" "${head}\n")
korrin_derive_scaler_sources("${head}\n${statement}" "good" ".text" assembly c_part error)
string(FIND "${assembly}" ".text\n.globl __scale002\n" at)
expect("the section replacing the first line" "${at}" "0")

# Each refusal with its own message. (The texts hold semicolons, so no CMake list holds them.)
function(expect_refused what text message)
  korrin_derive_scaler_sources("${text}" "it" "" assembly c_part error)
  expect("${what}" "${error}" "${message}")
endfunction()
set(one_asm "it does not hold exactly one asm(\" ... \"); statement.")
string(CONCAT quote "The asm string of it holds a backslash or a quote; its lines are not the "
       "assembler's text.")
expect_refused("no asm statement" "${head}" "${one_asm}")
expect_refused("a second asm statement" "${head}\n${statement}\n${statement}" "${one_asm}")
expect_refused("an asm statement never closed" "${head}\nasm(\".data\nrts\n" "${one_asm}")
expect_refused("a quote inside the string"
               "${head}\nasm(\".data\nScalerJumpTable:\n.ascii \"x\"\n\");\n" "${quote}")
expect_refused("a backslash inside the string"
               "${head}\nasm(\".data\nScalerJumpTable:\nnop \\\n\");\n" "${quote}")
expect_refused("only local labels" "${head}\nasm(\".data\n___a0001:\nrts\n\");\n"
               "The asm string of it has no label that the engine calls.")
