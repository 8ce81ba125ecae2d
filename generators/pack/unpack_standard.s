/* The standard layout. A run of n words with bit b: the test of b and a branch to the AND block
   when it is 0, the OR block, a bra.s over the AND block (rts after the last run), the AND block;
   the routine ends in rts. A transparent run tests its mask bit first: set, it branches to the
   drawing above; clear, it advances %a0 by the run's words and branches past the run (rts after
   the last run). */

  .set .LF_FRAME, .LF_COMMON

EmitRoutine:
  lea .LF_RUNS(%a6),%a4
1:
  moveq #0,%d5
  move.b (%a4)+,%d5
  moveq #0,%d6
  move.b (%a4)+,%d6
  cmpa.l .LF_RUNEND(%a6),%a4
  seq %d3
  tst.w .LF_KIND(%a6)
  beq.s 3f
  /* The mask test: set, to the drawing, past the skip path (adda.w and bra.s, or rts). */
  move.w %d5,%d0
  lea .Lk_tests_d3(%pc),%a0
  bsr EmitTest
  move.b (%a0),(%a1)+
  moveq #2,%d0
  tst.b %d3
  bne.s 2f
  moveq #6,%d0
2:
  move.b %d0,(%a1)+
  bsr EndSkip
3:
  /* The drawing: the colour test, clear to the AND block past the OR block and its end. */
  move.w %d5,%d0
  lea .Lk_tests_d0(%pc),%a0
  bsr EmitTest
  move.b 2(%a0),(%a1)+
  move.w %d6,%d0
  add.w %d0,%d0
  addq.w #2,%d0
  move.b %d0,(%a1)+
  move.w .Lk_or(%pc),%d0
  bsr PutWords
  move.w %d6,%d1
  add.w %d1,%d1
  bsr EndPath
  move.w .Lk_and(%pc),%d0
  bsr PutWords
  cmpa.l .LF_RUNEND(%a6),%a4
  blo.s 1b
  move.w .Lk_rts(%pc),(%a1)+
  rts

/* The skip path of a transparent run (%d1 the bytes of its test): adda.w #2n,%a0 and a bra.s
   past the drawing's test, branch, blocks and end (%d1 + 4 + 4n bytes); rts after the last. */
EndSkip:
  tst.b %d3
  bne.s 1f
  move.w .Lk_adda(%pc),(%a1)+
  move.w %d6,%d0
  add.w %d0,%d0
  move.w %d0,(%a1)+
  add.w %d0,%d0
  add.w %d0,%d1
  addq.w #4,%d1
1:
  /* falls into EndPath */

/* The end of a path: bra.s over %d1 bytes, or rts after the last run. */
EndPath:
  tst.b %d3
  bne.s 1f
  move.b .Lk_tst_group+6(%pc),(%a1)+
  move.b %d1,(%a1)+
  rts
1:
  move.w .Lk_rts(%pc),(%a1)+
  rts

/* The entry at %a4: the first stub adda.w #96-R,%a0 up to 96, else two nops; the second its
   set-up, or two nops for a clip shift of 0; each with its jmp. */
WriteStubs:
  cmp.w #96,%d2
  bhi.s 1f
  move.w .Lk_adda(%pc),(%a4)+
  moveq #96,%d0
  sub.w %d2,%d0
  move.w %d0,(%a4)+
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
