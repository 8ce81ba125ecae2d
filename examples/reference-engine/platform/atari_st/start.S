/* Start-up on a plain Atari ST without an operating system, entered like a cartridge or boot
 * program: in supervisor mode (the display's registers are the supervisor's), interrupts masked.
 * The suite's Hatari run enters it so. The Amiga platform uses it too, entered the same way from
 * a ROM that has copied the image into chip memory. It checks that it runs where it was linked, takes a stack
 * of its own, clears .bss (a loader need not), draws the frame and stays on it, as a program of
 * a machine without a desktop to return to does. */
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
