/* Start-up on a plain Amiga 500 without Kickstart, entered from a ROM of the user's own that has
 * switched the ROM overlay off, turned DMA and interrupts off and copied this image into chip
 * memory at the address it is linked for (as the suite's ROM does): in supervisor mode,
 * interrupts masked. It checks that it runs where it was linked, takes a stack of its own,
 * clears .bss, draws the frame and stays on it. */
  .section .text.start,"ax",@progbits
  .globl _start
_start:
  lea _start(%pc),%a0
  cmpa.l #_start,%a0
  bne.s misplaced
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
/* Loaded elsewhere, every absolute address would be wrong: stop at once. */
misplaced:
  illegal

  .section .note.GNU-stack,"",@progbits
