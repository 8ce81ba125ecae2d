/* The standard layout. A run of n words with bit b: the test of b and a branch to the AND block
   when it is 0, the OR block, a bra.s over the AND block (rts after the last run), the AND block;
   the routine ends in rts. A transparent run tests its mask bit first: set, it branches to the
   drawing above; clear, it advances %a0 by the run's words and branches past the run (rts after
   the last run).

   While a routine is written: %a3 the tests, %a4 the next run, %d5 past the last run; %d2, %d3
   and %d4 the words or.w %d1,(%a0)+, bra.s and and.w %d2,(%a0)+. */

  .set .LF_LIMIT, -1388    /* the memory's end, less .LS_SPARE */
  .set .LF_FRAME, 1388
  /* A routine takes at most 32 bytes a run and 4 a word, 48 words at most, and its rts: a routine
     starts only where that fits below the memory's end. The last routine of a table has room to
     spare in the jump table after it, so a table the packer wrote is never refused for this. */
  .set .LS_SPARE, 4*48+2

/* The drawing of the run of test index %d1 and 2n bytes %d0: the colour test, clear to the AND
   block past the OR block and its end; the OR block and the AND block, written together; then
   the OR block's end, a bra.s over the AND block, or after the last run rts, and the routine's
   rts after the AND block. On to the next run, or out. */
  .macro DRAWING
  move.l 0(%a3,%d1.w),(%a1)
  adda.w .LT_BYTES(%a3,%d1.w),%a1
  move.b .LT_CLEAR(%a3,%d1.w),(%a1)+
  addq.w #2,%d0
  move.b %d0,(%a1)+
  lea 0(%a1,%d0.w),%a0
  subq.w #1,%d6
1:
  move.w %d2,(%a1)+
  move.w %d4,(%a0)+
  dbra %d6,1b
  cmpa.l %d5,%a4
  jbeq 9f
  move.w %d3,(%a1)+
  subq.w #2,%d0
  move.b %d0,-1(%a1)
  move.l %a0,%a1
  .endm

EmitRoutine:
  movem.l %d2/%d4,-(%sp)
  lea .LF_TESTS(%a6),%a3
  lea .LF_RUNS(%a6),%a4
  move.l .LF_RUNEND(%a6),%d5
  move.l %d5,%d0
  sub.l %a4,%d0
  add.l %d0,%d0
  lea 0(%a1,%d0.l),%a0
  cmpa.l .LF_LIMIT(%a6),%a0
  jbhi refuse
  move.w .Lk_or(%pc),%d2
  move.w .Lk_and(%pc),%d4
  move.w .Lk_tst_group+6(%pc),%d3
  tst.w .LF_KIND(%a6)
  jbne 3f
2:
  move.w .LR_TEST(%a4),%d1
  move.w .LR_WORDS(%a4),%d6
  lea 16(%a4),%a4
  move.w %d6,%d0
  add.w %d0,%d0
  DRAWING
  jbra 2b
3:
  /* The mask test: set, to the drawing, past the skip path: adda.w #2n,%a0 and a bra.s past
     the drawing's test, branch, blocks and end (its test's bytes + 4 + 4n), or rts. */
  move.w .LR_TEST(%a4),%d1
  move.w .LR_WORDS(%a4),%d0
  lea 16(%a4),%a4
  move.l .LT_D3(%a3,%d1.w),(%a1)
  adda.w .LT_D3+.LT_BYTES(%a3,%d1.w),%a1
  move.b .LT_D3+.LT_SET(%a3,%d1.w),(%a1)+
  add.w %d0,%d0
  cmpa.l %d5,%a4
  jbeq 4f
  move.b #6,(%a1)+
  move.w .Lk_adda(%pc),(%a1)+
  move.w %d0,(%a1)+
  move.w %d3,(%a1)+
  move.w %d0,%d6
  add.w %d6,%d6
  add.w .LT_BYTES(%a3,%d1.w),%d6
  addq.w #4,%d6
  move.b %d6,-1(%a1)
  jbra 5f
4:
  move.b #2,(%a1)+
  move.w .Lk_rts(%pc),(%a1)+
5:
  move.w %d0,%d6
  lsr.w #1,%d6
  DRAWING
  jbra 3b
9:
  move.w .Lk_rts(%pc),(%a1)
  move.w .Lk_rts(%pc),(%a0)+
  move.l %a0,%a1
  movem.l (%sp)+,%d2/%d4
  rts

/* The entry at %a4: the first stub adda.w #96-R,%a0 up to 96, else two nops; the second its
   set-up, or two nops for a clip shift of 0; each with its jmp. */
WriteStubs:
  cmp.w #96,%d2
  jbhi 1f
  lea .Lk_adda(%pc),%a0
  jbsr PutFirstAdvance
  jbra 2f
1:
  move.l .Lk_nops(%pc),(%a4)+
2:
  jbsr PutJump
  tst.w %d4
  jbne 3f
  move.l .Lk_nops(%pc),(%a4)+
  jbra PutJump
3:
  jbsr PutSecondSetUp
  jbra PutJump
