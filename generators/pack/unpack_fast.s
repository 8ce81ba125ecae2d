/* The fast layout: the routine laid out as chains of blocks, one per run and path (OR, AND,
   transparent also skip), each doing its run's writes and then testing the next run's bit, cut
   into segments inside which every branch is short. The table gives each segment's runs and
   pool, and the form of each branch that leaves its segment; the order of the pieces, the blocks
   and their tests and branches follow the plan's rules:
   - opaque segments lay out the OR piece, then the AND piece; transparent ones OR, AND, skip, in
     reverse in every other segment;
   - a transparent segment with a pool has, between its OR and AND pieces, a bra to each skip
     block its OR blocks branch to (runs first + 1 to its last, or to the next segment's first
     when the OR chain runs on into the next segment);
   - after the first segment, a transparent AND piece, and an OR piece that is not the segment's
     first, starts with the colour test of the segment's first run;
   - a block follows the block of the next run on its own chain inside its piece, and the last
     piece's last block runs on into the next segment's first block;
   - a skipped last run returns at once, and runs on into an rts just before it.
   Labels are kept per kind and run as offsets from the routine's first word; a branch to a label
   not yet placed is kept in a list and written at the routine's end.

   Here a run is counted in bytes of the runs' list (2 per run: %d6, %d4, .LF_FIRST, ...), and a
   chain or a kind of label is its place in the labels' list, 96 bytes per kind (.LK_...): so a
   label's place is its kind and its run added. While a routine is laid out, %d2 holds the run
   after the segment's last, %d4 the run a test tests and a branch goes to, and %a3 the labels. */

  .set .LF_NRUNS, -138     /* the routine's runs */
  .set .LF_NSEG, -140      /* its segments */
  .set .LF_SEG, -142       /* the segment being laid out */
  .set .LF_FIRST, -144     /* its first run */
  .set .LF_NEXT, -148      /* the next segment's first chain, -1 after the last segment */
  .set .LF_CC, -150        /* chains in a segment: 2 opaque, 3 transparent */
  .set .LF_PIECE, -152     /* the piece being laid out */
  .set .LF_POOL, -155      /* the segment has a pool */
  .set .LF_FLAGS, -156     /* the block's: bit 0 its OR block uses the pool, bit 1 it draws at a cut */
  .set .LF_ORDER, -160     /* the segment's chains in order (a pointer) */
  .set .LF_LASTRTS, -164   /* just past the last rts written */
  .set .LF_GROUP, -168     /* the branches after the last test (a pointer to their templates) */
  .set .LF_FIXUPS, -172    /* the next free place in the list of branches to write */
  .set .LF_SEGS, -268      /* per segment its first run and its pool, a byte each: 48 */
  .set .LF_LABELS, -844    /* 6 kinds of 48 runs */
  .set .LF_FIXBASE, -1356  /* 128 branches to write: the branch's offset (+1 long), its label */
  .set .LF_FRAME, 1356

  .set .LK_OR, 0
  .set .LK_AND, 96
  .set .LK_SKIP, 192
  .set .LK_DRAW_OR, 288    /* the colour test running on into the OR block */
  .set .LK_DRAW_AND, 384   /* the colour test running on into the AND block */
  .set .LK_TRAMPOLINE, 480

EmitRoutine:
  movem.l %d2/%d4,-(%sp)
  lea .LF_RUNS(%a6),%a0
  move.l .LF_RUNEND(%a6),%d0
  sub.l %a0,%d0
  move.w %d0,.LF_NRUNS(%a6)
  /* The segments: each one's runs less one, and its pool. */
  lea .LF_SEGS(%a6),%a4
  moveq #0,%d5
  moveq #0,%d6
1:
  move.b %d5,(%a4)+
  moveq #6,%d0
  bsr GetBits
  addq.w #1,%d0
  add.w %d0,%d0
  add.w %d0,%d5
  moveq #0,%d0
  tst.w .LF_KIND(%a6)
  beq.s 2f
  bsr GetBit
  addx.b %d0,%d0
2:
  move.b %d0,(%a4)+
  addq.w #1,%d6
  cmp.w .LF_NRUNS(%a6),%d5
  blo.s 1b
  bne refuse
  move.w %d6,.LF_NSEG(%a6)
  /* No label placed yet (-1), no branch to write, no rts. */
  lea .LF_LABELS(%a6),%a4
  move.w #(.LK_TRAMPOLINE+96)/4-1,%d0
  moveq #-1,%d1
3:
  move.l %d1,(%a4)+
  dbra %d0,3b
  lea .LF_FIXBASE(%a6),%a0
  move.l %a0,.LF_FIXUPS(%a6)
  clr.l .LF_LASTRTS(%a6)
  lea .LF_LABELS(%a6),%a3
  /* The head, in segment 0: the tests of run 0, running on into its OR block. */
  clr.w .LF_SEG(%a6)
  bsr SetSegment
  moveq #.LK_OR,%d5
  moveq #-2,%d6
  moveq #.LK_OR,%d3
  clr.b .LF_FLAGS(%a6)
  bsr PutTail
4:
  bsr PutSegment
  addq.w #1,.LF_SEG(%a6)
  move.w .LF_SEG(%a6),%d0
  cmp.w .LF_NSEG(%a6),%d0
  bhs.s 5f
  bsr SetSegment
  bra.s 4b
  /* The branches to labels placed after them. */
5:
  move.l .LF_FIXUPS(%a6),%a4
6:
  lea .LF_FIXBASE(%a6),%a0
  cmpa.l %a0,%a4
  beq.s 7f
  move.w -(%a4),%d0
  move.w 0(%a3,%d0.w),%d1
  bmi refuse
  move.w -(%a4),%d0
  bsr WriteDisplacement
  bra.s 6b
7:
  movem.l (%sp)+,%d2/%d4
  rts

/* The displacement of the branch at offset %d0 (+1: the 16-bit form) to offset %d1. */
WriteDisplacement:
  bclr #0,%d0
  bne.s 1f
  lea 2(%a5,%d0.w),%a0
  sub.w %d0,%d1
  subq.w #2,%d1
  /* The 8-bit form: -128 to 127, and not 0, which would be the 16-bit form. */
  move.b %d1,-1(%a0)
  beq refuse
  move.b %d1,%d0
  ext.w %d0
  cmp.w %d1,%d0
  bne refuse
  rts
1:
  lea 2(%a5,%d0.w),%a0
  sub.w %d0,%d1
  subq.w #2,%d1
  move.w %d1,(%a0)
  rts

/* The frame's facts of segment .LF_SEG: its first run, pool, end, the next segment's first
   chain, its chains and their order. */
SetSegment:
  move.w .LF_SEG(%a6),%d0
  add.w %d0,%d0
  lea .LF_SEGS(%a6),%a0
  moveq #0,%d1
  move.b 0(%a0,%d0.w),%d1
  move.w %d1,.LF_FIRST(%a6)
  move.b 1(%a0,%d0.w),.LF_POOL(%a6)
  move.w .LF_NRUNS(%a6),%d1
  moveq #-1,%d6
  addq.w #2,%d0
  move.w %d0,%d5
  lsr.w #1,%d5
  cmp.w .LF_NSEG(%a6),%d5
  bhs.s 2f
  move.b 0(%a0,%d0.w),%d1
  moveq #.LK_OR,%d6
  tst.w .LF_KIND(%a6)
  beq.s 2f
  btst #1,%d0
  beq.s 2f
  move.w #.LK_SKIP,%d6
2:
  move.w %d1,%d2
  move.w %d6,.LF_NEXT(%a6)
  lea OrderOpaque(%pc),%a0
  moveq #2,%d1
  tst.w .LF_KIND(%a6)
  beq.s 3f
  moveq #3,%d1
  lea OrderEven(%pc),%a0
  btst #1,%d0
  bne.s 3f
  lea OrderOdd(%pc),%a0
3:
  move.w %d1,.LF_CC(%a6)
  move.l %a0,.LF_ORDER(%a6)
  rts

/* The chains of a segment in order, as kinds of label (1 = 96). */
OrderOpaque:
  .byte 0,1
OrderEven:
  .byte 0,1,2
OrderOdd:
  .byte 2,1,0
  .even

/* The pieces of the segment: a pool where it has one, the colour test in front of a piece that
   needs one, the blocks. */
PutSegment:
  clr.w .LF_PIECE(%a6)
1:
  move.l .LF_ORDER(%a6),%a0
  move.w .LF_PIECE(%a6),%d1
  moveq #0,%d5
  move.b 0(%a0,%d1.w),%d5
  tst.w %d1
  beq.s 3f
  /* Between an OR and an AND piece (chains 0 and 1): the pool. */
  tst.b .LF_POOL(%a6)
  beq.s 2f
  move.b -1(%a0,%d1.w),%d0
  add.b %d5,%d0
  subq.b #1,%d0
  bne.s 2f
  bsr PutPool
2:
  /* A transparent segment after the first: the colour test in front of its AND piece and of an
     OR piece that is not its first. */
  mulu #96,%d5
  cmp.w #.LK_SKIP,%d5
  beq.s 4f
  bsr PutCutDraw
  bra.s 4f
3:
  mulu #96,%d5
4:
  move.w .LF_FIRST(%a6),%d6
5:
  /* Which block follows: this chain's next inside the piece; at the segment's end the next
     segment's first, after the last piece; else none. */
  move.w %d5,%d3
  move.w %d6,%d0
  addq.w #2,%d0
  cmp.w %d2,%d0
  blo.s 6f
  moveq #-1,%d3
  move.w .LF_PIECE(%a6),%d0
  addq.w #1,%d0
  cmp.w .LF_CC(%a6),%d0
  bne.s 6f
  move.w .LF_NEXT(%a6),%d3
6:
  /* The OR blocks of a segment with a pool branch to the skip blocks through it; a transparent
     OR or AND block at a cut that no block follows draws through the next segment's colour
     test. */
  moveq #0,%d0
  tst.w %d5
  bne.s 7f
  tst.b .LF_POOL(%a6)
  beq.s 7f
  moveq #1,%d0
7:
  tst.w %d3
  bpl.s 8f
  cmp.w #.LK_SKIP,%d5
  beq.s 8f
  tst.w .LF_NEXT(%a6)
  bmi.s 8f
  addq.w #2,%d0
8:
  move.b %d0,.LF_FLAGS(%a6)
  bsr PutBlock
  addq.w #2,%d6
  cmp.w %d2,%d6
  blo.s 5b
  addq.w #1,.LF_PIECE(%a6)
  move.w .LF_PIECE(%a6),%d0
  cmp.w .LF_CC(%a6),%d0
  blo 1b
  rts

/* The colour test of the segment's first run in front of the piece of chain %d5, running on
   into its first block: transparent segments after the first only. */
PutCutDraw:
  tst.w .LF_KIND(%a6)
  beq.s 1f
  tst.w .LF_SEG(%a6)
  beq.s 1f
  move.w .LF_FIRST(%a6),%d0
  move.w %d0,%d4
  add.w #.LK_DRAW_OR,%d0
  add.w %d5,%d0
  bsr PutLabel
  move.w %d3,-(%sp)
  move.w %d5,%d3
  lea .Lk_tests_d0(%pc),%a0
  bsr PutTest
  bsr PutColourDecision
  move.w (%sp)+,%d3
1:
  rts

/* The pool: a trampoline to the skip block of each run from the segment's first + 1 to its
   last, or to the next segment's first where the OR chain runs on into it. */
PutPool:
  movem.w %d5-%d6,-(%sp)
  move.w %d2,%d5
  tst.w .LF_NEXT(%a6)
  bne.s 1f
  move.l .LF_ORDER(%a6),%a0
  move.w .LF_CC(%a6),%d0
  tst.b -1(%a0,%d0.w)
  beq.s 2f
1:
  subq.w #2,%d5
2:
  /* A pool without a trampoline is none: the plan never has one, so a table that says so is
     refused rather than read as the same code. */
  move.w .LF_FIRST(%a6),%d6
  move.w %d6,%d0
  addq.w #2,%d0
  cmp.w %d5,%d0
  bhi refuse
3:
  addq.w #2,%d6
  cmp.w %d5,%d6
  bhi.s 4f
  move.w %d6,%d4
  move.w %d6,%d0
  add.w #.LK_TRAMPOLINE,%d0
  bsr PutLabel
  moveq #6,%d0
  move.w #.LK_SKIP,%d1
  bsr PutBranch
  bra.s 3b
4:
  movem.w (%sp)+,%d5-%d6
  rts

/* The block of chain %d5 and run %d6, the next run's block of chain %d3 following it (-1 none),
   .LF_FLAGS as PutSegment set them. */
PutBlock:
  move.w %d6,%d0
  addq.w #2,%d0
  cmp.w .LF_NRUNS(%a6),%d0
  bne.s 1f
  /* A skipped last run just after an rts: that rts is its block. */
  cmp.w #.LK_SKIP,%d5
  bne.s 1f
  cmpa.l .LF_LASTRTS(%a6),%a1
  bne.s 1f
  subq.l #2,%a1
1:
  move.w %d6,%d0
  add.w %d5,%d0
  bsr PutLabel
  moveq #0,%d0
  move.b .LF_RUNS+1(%a6,%d6.w),%d0
  cmp.w #.LK_SKIP,%d5
  bne.s 3f
  /* The skip path: addq.w #2n,%a0 up to 8 bytes, else lea 2n(%a0),%a0; none for the last run. */
  move.w %d6,%d1
  addq.w #2,%d1
  cmp.w .LF_NRUNS(%a6),%d1
  beq.s 5f
  add.w %d0,%d0
  cmp.w #8,%d0
  bhi.s 2f
  lsl.w #8,%d0
  add.w %d0,%d0
  and.w #0x0e00,%d0
  or.w .Lk_advances(%pc),%d0
  move.w %d0,(%a1)+
  bra.s 4f
2:
  move.w .Lk_advances+2(%pc),(%a1)+
  move.w %d0,(%a1)+
  bra.s 4f
3:
  /* The writes: or.w %d1,(%a0)+ or and.w %d2,(%a0)+, one per word. */
  move.w .Lk_or(%pc),%d1
  tst.w %d5
  beq.s 31f
  move.w .Lk_and(%pc),%d1
31:
  subq.w #1,%d0
32:
  move.w %d1,(%a1)+
  dbra %d0,32b
4:
  move.w %d6,%d0
  addq.w #2,%d0
  cmp.w .LF_NRUNS(%a6),%d0
  bne PutTail
5:
  move.w .Lk_rts(%pc),(%a1)+
  move.l %a1,.LF_LASTRTS(%a6)
  rts

/* The tests of run %d6 + 1 at the end of a block of chain %d5 and run %d6 (-2: the routine's
   head), the next run's block of chain %d3 following it. */
PutTail:
  move.w %d6,%d4
  addq.w #2,%d4
  tst.w .LF_KIND(%a6)
  bne.s 1f
  /* Opaque: the source bit, known set on the OR path. */
  lea .Lk_tests_d0(%pc),%a0
  moveq #0,%d0
  tst.w %d5
  seq %d0
  bsr PutKnownTest
  bra PutColourDecision
1:
  /* Transparent: the mask bit, known set on the drawing paths. */
  lea .Lk_tests_d3(%pc),%a0
  moveq #0,%d0
  cmp.w #.LK_SKIP,%d5
  sne %d0
  bsr PutKnownTest
  cmp.w #.LK_SKIP,%d5
  bne.s 2f
  /* The skip path: set, to the colour test that runs on into the AND block; clear, skip. */
  move.w #.LK_DRAW_AND,%d0
  move.w #.LK_SKIP,%d1
  bra PutDecision
2:
  btst #1,.LF_FLAGS(%a6)
  beq.s 3f
  /* At a cut: set, to the colour test in front of this chain's next piece; clear, skip. */
  moveq #0,%d0
  move.w #.LK_DRAW_OR,%d1
  add.w %d5,%d1
  bsr PutBranch
  moveq #4,%d0
  move.w #.LK_SKIP,%d1
  bra PutBranch
3:
  /* Clear: skip, through the pool from an OR block of a segment that has one. */
  move.w #.LK_SKIP,%d1
  btst #0,.LF_FLAGS(%a6)
  beq.s 4f
  move.w #.LK_TRAMPOLINE,%d1
4:
  moveq #2,%d0
  bsr PutBranch
  /* The colour test: an AND block's is also where the skip path comes back to draw, knowing
     nothing; an OR block's knows its own bit set. */
  tst.w %d5
  beq.s 5f
  move.w %d4,%d0
  add.w #.LK_DRAW_AND,%d0
  bsr PutLabel
  lea .Lk_tests_d0(%pc),%a0
  bsr PutTest
  bra.s PutColourDecision
5:
  lea .Lk_tests_d0(%pc),%a0
  moveq #-1,%d0
  bsr PutKnownTest
  /* falls into PutColourDecision */

/* Set, the OR block; clear, the AND block. */
PutColourDecision:
  moveq #.LK_OR,%d0
  moveq #.LK_AND,%d1
  /* falls into PutDecision */

/* One test's two outcomes: set, label %d0; clear, label %d1 (of the target run). Where the
   block of one follows, a branch to the other; else a branch on the own path, then a bra. */
PutDecision:
  cmp.w %d3,%d0
  bne.s 1f
  moveq #2,%d0
  bra.s PutBranch
1:
  cmp.w %d3,%d1
  bne.s 2f
  move.w %d0,%d1
  moveq #0,%d0
  bra.s PutBranch
2:
  cmp.w %d5,%d0
  bne.s 3f
  move.w %d1,-(%sp)
  move.w %d0,%d1
  moveq #0,%d0
  bsr.s PutBranch
  bra.s 4f
3:
  move.w %d0,-(%sp)
  moveq #2,%d0
  bsr.s PutBranch
4:
  move.w (%sp)+,%d1
  moveq #4,%d0
  /* falls into PutBranch */

/* A branch to label %d1 of run %d4: %d0 0 taken when the bit is set, 2 when it is
   clear, 4 a bra, 6 a trampoline's bra. Its form: short inside the segment and to the next
   segment's first block, and to a trampoline; else the table's next bit. */
PutBranch:
  /* The opcode: after the last test, or the bra. */
  lea .Lk_tst_group+6(%pc),%a0
  cmp.w #4,%d0
  bhs.s 1f
  move.l .LF_GROUP(%a6),%a0
  add.w %d0,%a0
1:
  move.b (%a0),(%a1)
  /* The form: inside the segment short, as to a trampoline and to the next segment's first
     block; a trampoline and any other from the table. */
  cmp.w #6,%d0
  beq.s 2f
  cmp.w %d2,%d4
  blo.s 5f
  cmp.w #.LK_TRAMPOLINE,%d1
  beq.s 5f
  cmp.w %d2,%d4
  bne.s 2f
  cmp.w #4,%d0
  bhs.s 2f
  cmp.w .LF_NEXT(%a6),%d1
  beq.s 5f
2:
  bsr GetBit
  bcc.s 5f
  /* The 16-bit form: the opcode, a zero byte and the displacement. */
  clr.b 1(%a1)
  move.l %a1,%d0
  sub.l %a5,%d0
  addq.w #1,%d0
  addq.l #4,%a1
  bra.s 6f
5:
  move.l %a1,%d0
  sub.l %a5,%d0
  addq.l #2,%a1
6:
  /* The branch's offset (+1 long) in %d0, its label's place in %d1. */
  add.w %d4,%d1
  tst.w 0(%a3,%d1.w)
  bmi.s 7f
  move.w 0(%a3,%d1.w),%d1
  bra WriteDisplacement
7:
  /* Not placed yet: kept, with its label's place, for the routine's end. */
  move.l .LF_FIXUPS(%a6),%a0
  move.w %d0,(%a0)+
  move.w %d1,(%a0)+
  move.l %a0,.LF_FIXUPS(%a6)
  lea .LF_FIXBASE+512(%a6),%a4
  cmpa.l %a4,%a0
  bhi refuse
  rts

/* The label at place %d0 (its kind and run) here. */
PutLabel:
  move.l %a1,%d1
  sub.l %a5,%d1
  move.w %d1,0(%a3,%d0.w)
  rts

/* The test of run %d4's bit in the register whose tests %a0 points at, knowing the bit of
   run %d6 (none for -2) to be %d0 (0 or not): where the tested bit is the one below the top bit
   of a byte or a word and the known bit is that top bit, cmpi.b or cmpi.w of the value with the
   known bit as known, the tested one set and those below clear. */
PutKnownTest:
  tst.w %d6
  bmi.s PutTest
  move.w %d0,-(%sp)
  moveq #0,%d1
  move.b .LF_RUNS(%a6,%d6.w),%d1
  cmp.w #7,%d1
  beq.s 1f
  cmp.w #15,%d1
  bne.s 3f
1:
  move.b .LF_RUNS(%a6,%d4.w),%d0
  addq.b #1,%d0
  cmp.b %d1,%d0
  bne.s 3f
  subq.b #1,%d0
  /* The compare of the tested register, byte or word: its opcode, then the value with the
     tested bit set and the known one (the bit above) as known. */
  lea .Lk_tests_d3(%pc),%a4
  cmpa.l %a4,%a0
  lea .Lk_cmp_d0(%pc),%a0
  bne.s 2f
  lea .Lk_cmp_d3(%pc),%a0
2:
  cmp.w #7,%d1
  beq.s 21f
  addq.l #4,%a0
21:
  move.w (%a0),(%a1)+
  moveq #0,%d1
  bset %d0,%d1
  tst.w (%sp)+
  beq.s 22f
  addq.w #1,%d0
  bset %d0,%d1
22:
  move.w %d1,(%a1)+
  lea .Lk_cmp_group+4(%pc),%a0
  move.l %a0,.LF_GROUP(%a6)
  rts
3:
  addq.l #2,%sp
  /* falls into PutTest */

/* The test of run %d4's bit, with tst or btst. */
PutTest:
  move.b .LF_RUNS(%a6,%d4.w),%d0
  bsr EmitTest
  move.l %a0,.LF_GROUP(%a6)
  rts

/* The fast entry at %a4: the first stub lea 96-R(%a0),%a0 and the jmp below 96, else the jmp and
   two nops never run; the second its set-up and the jmp, or for a clip shift of 0 the jmp and
   two nops. */
WriteStubs:
  cmp.w #96,%d2
  bhs.s 1f
  lea .Lk_lea(%pc),%a0
  bsr PutFirstAdvance
  bsr PutJump
  bra.s 2f
1:
  bsr PutJump
  move.l .Lk_nops(%pc),(%a4)+
2:
  tst.w %d4
  bne.s 3f
  bsr PutJump
  move.l .Lk_nops(%pc),(%a4)+
  rts
3:
  bsr PutSecondSetUp
  bra PutJump
