/* The standard layout. A run of n words with bit b: the test of b and a branch to the AND block
   when it is 0, the OR block, a bra.s over the AND block (rts after the last run), the AND block;
   the routine ends in rts. A transparent run tests its mask bit first: set, it branches to the
   drawing above; clear, it advances %a0 by the run's words and branches past the run (rts after
   the last run). */

  .set .LF_FRAME, .LF_COMMON

EmitRoutine:
  movem.l %d2/%d4,-(%sp)
  move.w .Lk_or(%pc),%d2
  move.w .Lk_and(%pc),%d4
  move.w .Lk_tst_group+6(%pc),%d3
  lea .LF_RUNS(%a6),%a4
  move.l .LF_RUNEND(%a6),%a3
1:
  moveq #0,%d5
  move.b (%a4)+,%d5
  moveq #0,%d6
  move.b (%a4)+,%d6
  tst.w .LF_KIND(%a6)
  beq.s 3f
  /* The mask test: set, to the drawing, past the skip path: adda.w #2n,%a0 and a bra.s past
     the drawing's test, branch, blocks and end (its test's bytes + 4 + 4n), or rts. */
  move.w %d5,%d0
  lea .Lk_tests_d3(%pc),%a0
  bsr EmitTest
  move.b (%a0),(%a1)+
  cmpa.l %a3,%a4
  beq.s 2f
  move.b #6,(%a1)+
  move.w .Lk_adda(%pc),(%a1)+
  move.w %d6,%d0
  add.w %d0,%d0
  move.w %d0,(%a1)+
  add.w %d0,%d0
  add.w %d0,%d1
  addq.w #4,%d1
  move.w %d3,(%a1)+
  move.b %d1,-1(%a1)
  bra.s 3f
2:
  move.b #2,(%a1)+
  move.w .Lk_rts(%pc),(%a1)+
3:
  /* The drawing: the colour test, clear to the AND block past the OR block and its end; the
     OR block; bra.s over the AND block, or rts after the last run; the AND block. */
  move.w %d5,%d0
  lea .Lk_tests_d0(%pc),%a0
  bsr EmitTest
  move.b 2(%a0),(%a1)+
  move.w %d6,%d0
  add.w %d0,%d0
  addq.w #2,%d0
  move.b %d0,(%a1)+
  subq.w #1,%d6
  move.w %d6,%d1
4:
  move.w %d2,(%a1)+
  dbra %d1,4b
  cmpa.l %a3,%a4
  beq.s 6f
  move.w %d3,(%a1)+
  subq.w #2,%d0
  move.b %d0,-1(%a1)
5:
  move.w %d4,(%a1)+
  dbra %d6,5b
  bra.s 1b
6:
  move.w .Lk_rts(%pc),(%a1)+
7:
  move.w %d4,(%a1)+
  dbra %d6,7b
  move.w .Lk_rts(%pc),(%a1)+
  movem.l (%sp)+,%d2/%d4
  rts

/* The entry at %a4: the first stub adda.w #96-R,%a0 up to 96, else two nops; the second its
   set-up, or two nops for a clip shift of 0; each with its jmp. */
WriteStubs:
  cmp.w #96,%d2
  bhi.s 1f
  lea .Lk_adda(%pc),%a0
  bsr PutFirstAdvance
  bra.s 2f
1:
  move.l .Lk_nops(%pc),(%a4)+
2:
  bsr PutJump
  tst.w %d4
  bne.s 3f
  move.l .Lk_nops(%pc),(%a4)+
  bra PutJump
3:
  bsr PutSecondSetUp
  bra PutJump
