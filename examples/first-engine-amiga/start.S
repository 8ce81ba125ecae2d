/* Entered in supervisor mode at its first byte, where the ROM that copied the image there jumps
 * (DMA off, interrupt levels up to 5 masked): takes a stack, clears .bss, which no loader does
 * here, and calls EngineMain, then stays on the frame. */
  .section .text.start,"ax",@progbits
  .globl _start
_start:
  lea __stack_top,%sp
  lea __bss_start,%a0
  lea __bss_end,%a1
1:
  cmpa.l %a1,%a0
  bcc.s 2f
  clr.w (%a0)+
  bra.s 1b
2:
  jsr EngineMain
  .globl engine_done
engine_done:
  bra.s engine_done

  .section .note.GNU-stack,"",@progbits
