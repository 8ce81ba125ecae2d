/* Start-up on the 68000 model of the test suite: the harness loads the image, sets the stack
 * pointer and calls _start like a subroutine, and takes control back when the frame is drawn.
 * The harness's memory starts out zero, but a loader elsewhere need not, so .bss is cleared. */
  .section .text.start,"ax",@progbits
  .globl _start
_start:
  lea __bss_start,%a0
  lea __bss_end,%a1
1:
  cmpa.l %a1,%a0
  bcc.s 2f
  clr.w (%a0)+
  bra.s 1b
2:
  jsr EngineMain
  rts

  .section .note.GNU-stack,"",@progbits
