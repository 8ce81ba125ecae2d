/* The fast layout: the routine laid out as chains of blocks, one per run and path (OR, AND,
   transparent also skip), each doing its run's writes and then testing the next run's bit, cut
   into segments inside which every branch is short. The table gives each segment's runs and
   pool, the forms of its trampolines and the forms of the branches that leave it; the order of
   the pieces, the blocks and their tests and branches follow the plan's rules:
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

   A segment is measured before it is written: inside a piece every block but the last has the
   same shape, so its bytes come from its run's words and the next run's test, and a run's OR and
   AND blocks have the same bytes. So every place a branch inside the segment goes to is known
   before the branch is written, and only the branches that leave the segment wait, as fixups,
   for the next segment's measure.

   Each run's facts for this are in its 16 bytes (.LR_..., RunFacts), the segment's in the frame
   (.LF_...). While a piece is written: %a0 where its branches go (the next run's block on another
   chain), %a3 the tests, %a4 the run, %d5 the segment's last run, %d2 the writes' opcode, %d4 the
   displacement between the OR and the AND piece.

   The subroutines lie in the order that lets the most branches and calls between them take their
   2-byte form rather than their 4-byte one (a search over the orders found it; it saves some 60
   bytes), so the order says nothing of what calls what. */

  .set .LR_K0, 4           /* the test of the next run, by a block that knows its own bit 0 */
  .set .LR_K1, 6           /* ... that knows it 1 */
  .set .LR_SIZED, 8        /* the bytes of its OR and of its AND block inside a piece */
  .set .LR_SIZES, 10       /* of its skip block */
  .set .LR_DRAW, 12        /* where the colour test of the next run stands in its AND block */
  .set .LR_TSTEP, 14       /* in a segment with a pool, the bytes of its trampoline (0 for the
                              first run, which has none) */

  /* The segment's facts. The places and sizes a layout names (SegmentLayouts) are words and
     longs from -1536 to -1281, named there by their low byte. */
  .set .LF_ODD, -1385      /* a byte: -1 in an odd segment */
  .set .LF_LATER, -1386    /* a byte: -1 after the first segment */
  .set .LF_CUT, -1387      /* a byte: -1 where the segment ends at a cut */
  .set .LF_POOL, -1388     /* a byte: -1 where it has a pool */
  .set .LF_FIRSTR, -1392   /* its first run */
  .set .LF_LASTR, -1396    /* its last run */
  .set .LF_ENDR, -1400     /* the run after its last */
  .set .LF_OR, -1404       /* its first OR block */
  .set .LF_AND, -1408      /* its first AND block */
  .set .LF_SK, -1412       /* its first skip block */
  .set .LF_DAND, -1416     /* the colour test in front of its AND piece */
  .set .LF_DOR, -1420      /* the colour test in front of its OR piece */
  .set .LF_POOLAT, -1424   /* its pool */
  .set .LF_SEGEND, -1428   /* its end */
  .set .LF_TEND, -1432     /* the trampoline to the next segment's first skip block */
  .set .LF_LASTD, -1434    /* the bytes of its OR piece, of its AND piece, of its skip piece (the */
  .set .LF_LASTA, -1436    /* last block's, then the piece's), of its pool, of a colour test in */
  .set .LF_LASTS, -1438    /* front of a piece */
  .set .LF_PBYTES, -1440
  .set .LF_CD, -1442
  .set .LF_SEGW, -1444     /* the bits of a segment's runs in the table */
  .set .LF_FIXEND, -1448   /* past the last fixup */
  .set .LF_ORTAIL, -1522   /* the tests at the end of its last OR block, of its last AND block */
  .set .LF_ANDTAIL, -1526
  .set .LF_FORMS, -1454    /* the bytes of the branches that leave the segment, in order */
  .set .LF_FIX, -1518      /* 8 fixups: the branch's opcode (long), its bytes, where it goes */
  .set .LF_FRAME, 1526

/* The 8-bit displacement %d0 at \at (the byte after a branch's opcode): -128 to 127, and not 0,
   which would be the 16-bit form; else the table is refused. */
  .macro SHORT at=%a1
  move.b %d0,(\at)+
  jbeq Refused
  move.b %d0,%d6
  ext.w %d6
  cmp.w %d0,%d6
  jbne Refused
  .endm

/* The displacement from the byte at \at (after a branch's opcode) to \to, in %d0. */
  .macro DISPLACEMENT to=%a0, at=%a1
  move.l \to,%d0
  sub.l \at,%d0
  subq.w #1,%d0
  .endm

/* The test of index %d1 of the register at \half (0: %d0, .LT_D3: %d3) and the opcode of its
   branch \branch (.LT_SET, .LT_CLEAR), at \at. */
  .macro TEST half, branch, at=%a1
  move.l \half(%a3,%d1.w),(\at)
  adda.w \half+.LT_BYTES(%a3,%d1.w),\at
  move.b \half+\branch(%a3,%d1.w),(\at)+
  .endm

/* The run's writes in both drawing pieces: %d2's at %a1, %d3's at \second. */
  .macro BOTH_WRITES second
  move.w (%a4),%d6
  subq.w #1,%d6
802:
  move.w %d2,(%a1)+
  move.w %d3,(\second)+
  dbra %d6,802b
  .endm

/* The run's writes, of opcode %d2. */
  .macro WRITES
  move.w (%a4),%d6
  subq.w #1,%d6
801:
  move.w %d2,(%a1)+
  dbra %d6,801b
  .endm

/* The fast entry at %a4: the first stub lea 96-R(%a0),%a0 and the jmp below 96, else the jmp and
   two nops never run; the second its set-up and the jmp, or for a clip shift of 0 the jmp and
   two nops. */
WriteStubs:
  cmp.w #96,%d2
  jbcc 1f
  lea .Lk_lea(%pc),%a0
  jbsr PutFirstAdvance
  jbsr PutJump
  jbra 2f
1:
  jbsr PutJump
  move.l .Lk_nops(%pc),(%a4)+
2:
  tst.w %d4
  jbne 3f
  jbsr PutJump
  move.l .Lk_nops(%pc),(%a4)+
  rts
3:
  jbsr PutSecondSetUp
  jbra PutJump

EmitRoutine:
  movem.l %d2/%d4/%a5,-(%sp)
  lea .LF_TESTS(%a6),%a3
  jbsr RunFacts
  clr.w .LF_LATER(%a6)
  lea .LF_RUNS(%a6),%a0
  lea .LF_FIX(%a6),%a4
  move.l %a4,.LF_FIXEND(%a6)
1:
  move.l %a0,.LF_FIRSTR(%a6)
  jbsr NextSegment
  st .LF_LATER(%a6)
  not.b .LF_ODD(%a6)
  move.l .LF_ENDR(%a6),%a0
  cmpa.l .LF_RUNEND(%a6),%a0
  jbne 1b
  movem.l (%sp)+,%d2/%d4/%a5
  rts

/* Each run's facts but the last's: the tests of the next run's bit its blocks make (a compare
   where the run's bit is 7 or 15 and the next one's one less, the bit above known), the bytes of
   its blocks inside a piece and where its AND block's colour test stands. A drawing block is the
   writes, the next run's test and a branch (opaque), or its mask test, a branch, its colour test
   and a branch; a skip block the advance (addq.w up to 8 bytes, else lea), the mask test and a
   branch. */
RunFacts:
  lea .LF_RUNS(%a6),%a4
  move.l .LF_RUNEND(%a6),%d5
  moveq #16,%d0
  sub.l %d0,%d5
  move.w .LF_KIND(%a6),%d3
  jbra 6f
1:
  move.w 16+.LR_TEST(%a4),%d1
  move.w %d1,.LR_K0(%a4)
  move.w %d1,.LR_K1(%a4)
  move.w .LT_BYTES(%a3,%d1.w),%d6
  addq.w #2,%d6
  move.w (%a4),%d0
  add.w %d0,%d0
  add.w %d6,%d0
  tst.w %d3
  jbeq 3f
  /* Transparent: where the colour test stands, the drawing block's second test, the skip
     block. */
  move.w %d0,.LR_DRAW(%a4)
  add.w %d6,%d0
  moveq #2,%d2
  cmp.w #4,(%a4)
  jbls 2f
  moveq #4,%d2
2:
  add.w %d6,%d2
  move.w %d2,.LR_SIZES(%a4)
3:
  move.w %d0,.LR_SIZED(%a4)
  move.w .LR_TEST(%a4),%d0
  moveq #0,%d6
  cmp.w #7*16,%d0
  jbeq 4f
  moveq #32,%d6
  cmp.w #15*16,%d0
  jbne 5f
4:
  sub.w %d1,%d0
  cmp.w #16,%d0
  jbne 5f
  add.w #.LT_CMP,%d6
  move.w %d6,.LR_K0(%a4)
  add.w #16,%d6
  move.w %d6,.LR_K1(%a4)
5:
  lea 16(%a4),%a4
6:
  cmpa.l %d5,%a4
  jbcs 1b
  rts

/* Whether the OR chain runs on into the next segment (Z clear): at a cut, in an odd segment. */
OrRunsOn:
  tst.b .LF_CUT(%a6)
  jbeq 1f
  tst.b .LF_ODD(%a6)
1:
  rts


/* A branch's form from the table: its bytes, 2 or 4, in %d0. */
GetForm:
  moveq #2,%d0
  jbsr GetBit
  jbcc 1f
  moveq #4,%d0
1:
  rts

/* The next segment: its runs, pool and forms read (ReadSegment), its pieces measured
   (MeasureSegment), the branches the last one left resolved (ResolveFixups), and its code
   written (PutSegment), each falling into the next. */
NextSegment:

/* The segment's runs, pool and forms: the trampolines' into their runs, the forms of the
   branches that leave it into .LF_FORMS, as their bytes. */
ReadSegment:
  move.w .LF_SEGW(%a6),%d0
  jbsr GetBits
  addq.w #1,%d0
  lsl.w #4,%d0
  lea 0(%a0,%d0.w),%a4
  cmpa.l .LF_RUNEND(%a6),%a4
  jbhi Refused
  sne .LF_CUT(%a6)
  move.l %a4,.LF_ENDR(%a6)
  lea -16(%a4),%a4
  move.l %a4,.LF_LASTR(%a6)
  clr.w .LF_PBYTES(%a6)
  clr.b .LF_POOL(%a6)
  tst.w .LF_KIND(%a6)
  jbeq 3f
  jbsr GetBit
  scs .LF_POOL(%a6)
  jbcc 3f
  /* The trampolines: to the skip blocks of the runs after the first up to the last, and to the
     next segment's first where the OR chain runs on into it. A pool without a trampoline is
     none: the plan never has one, so a table that says so is refused rather than read as the
     same code. */
  move.l %a4,%d6
  sub.l %a0,%d6
  lsr.w #4,%d6
  jbsr OrRunsOn
  jbeq 1f
  addq.w #1,%d6
1:
  subq.w #1,%d6
  jbmi Refused
  clr.w .LR_TSTEP(%a0)
2:
  lea 16(%a0),%a0
  jbsr GetForm
  move.w %d0,.LR_TSTEP(%a0)
  add.w %d0,.LF_PBYTES(%a6)
  dbra %d6,2b
3:
  /* The branches that leave the segment, in the order they are laid out: opaque the OR block's
     bra and the AND block's branch; transparent, in an even segment, the OR and the AND blocks'
     branch and bra and the skip block's branch, in an odd one the skip and the AND blocks'
     branch and bra and the OR block's two branches, the first of them short to its trampoline
     where the segment has a pool, and not carried. Each form's bytes into .LF_FORMS and onto
     its block's (LeavingForms). */
  clr.l .LF_LASTS(%a6)
  clr.w .LF_LASTD(%a6)
  tst.b .LF_CUT(%a6)
  jbeq 6f
  lea .LF_FORMS(%a6),%a5
  moveq #1,%d6
  lea OpaqueForms(%pc),%a0
  tst.w .LF_KIND(%a6)
  jbeq 5f
  moveq #4,%d6
  lea EvenForms(%pc),%a0
  tst.b .LF_ODD(%a6)
  jbeq 5f
  moveq #5,%d6
  lea OddForms(%pc),%a0
  tst.b .LF_POOL(%a6)
  jbeq 5f
  subq.w #1,%d6
5:
  jbsr GetForm
  move.b %d0,(%a5)+
  move.w #-1536,%d1
  move.b (%a0)+,%d1
  add.w %d0,0(%a6,%d1.w)
  dbra %d6,5b
6:
  /* falls into MeasureSegment */

/* The segment's pieces measured and laid out: where each piece's first block, each colour test
   in front of a piece, the pool and the segment's end stand. */
MeasureSegment:
  move.l .LF_FIRSTR(%a6),%a4
  move.l .LF_LASTR(%a6),%d5
  moveq #0,%d3
  moveq #0,%d4
  jbra 2f
1:
  add.w .LR_SIZED(%a4),%d3
  add.w .LR_SIZES(%a4),%d4
  lea 16(%a4),%a4
2:
  cmpa.l %d5,%a4
  jbcs 1b
  /* The last blocks: the writes (%d0) or the advance (%d6), then at a cut the next run's test
     (%d2) and the branches that leave (their bytes added as they were read), at the end of the
     routine rts. */
  move.w (%a4),%d0
  add.w %d0,%d0
  moveq #2,%d6
  cmp.w #8,%d0
  jbls 3f
  moveq #4,%d6
3:
  tst.b .LF_CUT(%a6)
  jbeq 6f
  move.w 16+.LR_TEST(%a4),%d2
  move.w .LT_BYTES(%a3,%d2.w),%d2
  add.w %d2,%d0
  add.w %d2,%d6
  add.w %d0,.LF_LASTD(%a6)
  add.w %d0,.LF_LASTA(%a6)
  add.w %d6,.LF_LASTS(%a6)
  /* Opaque, the OR block's short branch to the next segment; odd, the OR block's colour test and
     the short branch to its trampoline where there is a pool. */
  moveq #2,%d1
  tst.w .LF_KIND(%a6)
  jbeq 4f
  moveq #0,%d1
  tst.b .LF_ODD(%a6)
  jbeq 4f
  move.w %d2,%d1
  tst.b .LF_POOL(%a6)
  jbeq 4f
  addq.w #2,%d1
4:
  add.w %d1,.LF_LASTD(%a6)
  jbra 7f
6:
  /* The routine's end: the writes and rts; a skipped last run only rts, and none where it
     follows an rts (an even segment of one run, its AND block's). */
  addq.w #2,%d0
  move.w %d0,.LF_LASTD(%a6)
  move.w %d0,.LF_LASTA(%a6)
  moveq #2,%d6
  cmpa.l .LF_FIRSTR(%a6),%a4
  jbne 61f
  tst.b .LF_ODD(%a6)
  jbne 61f
  moveq #0,%d6
61:
  move.w %d6,.LF_LASTS(%a6)
7:
  /* The pieces' bytes; the head first in the first segment (a test and a branch, transparent
     two of each), and in a later transparent one a colour test in front of the AND piece and, in
     an odd segment, of the OR piece (.LF_CD). Opaque segments are laid out as the even ones,
     without a skip piece. */
  add.w %d3,.LF_LASTD(%a6)
  add.w %d3,.LF_LASTA(%a6)
  add.w %d4,.LF_LASTS(%a6)
  move.l .LF_FIRSTR(%a6),%a4
  move.w .LR_TEST(%a4),%d1
  move.w .LT_BYTES(%a3,%d1.w),%d1
  addq.w #2,%d1
  movea.l %a1,%a0
  moveq #0,%d0
  lea OpaqueLayout(%pc),%a5
  tst.w .LF_KIND(%a6)
  jbne 71f
  tst.b .LF_LATER(%a6)
  jbne 8f
  adda.w %d1,%a0
  jbra 8f
71:
  lea EvenLayout(%pc),%a5
  tst.b .LF_LATER(%a6)
  jbne 72f
  adda.w %d1,%a0
  adda.w %d1,%a0
  jbra 8f
72:
  move.w %d1,%d0
  tst.b .LF_ODD(%a6)
  jbeq 8f
  lea OddLayout(%pc),%a5
8:
  move.w %d0,.LF_CD(%a6)
9:
  move.w #-1536,%d0
  move.b (%a5)+,%d0
  jbeq 10f
  move.l %a0,0(%a6,%d0.w)
  move.w #-1536,%d0
  move.b (%a5)+,%d0
  adda.w 0(%a6,%d0.w),%a0
  jbra 9b
10:
  /* The segment ends below the jump table, or the table is refused before it is written. */
  move.l %a0,.LF_SEGEND(%a6)
  cmpa.l .LF_TABLE(%a6),%a0
  jbhi Refused
  /* A skip block after an rts stands at that rts. */
  tst.w .LF_LASTS(%a6)
  jbne ResolveFixups
  subq.l #2,.LF_SK(%a6)
  /* falls into ResolveFixups */


/* The branches the last segment left for this one: each to the place of this segment's that the
   fixup names (a frame offset). */
ResolveFixups:
  move.l %a1,-(%sp)
  lea .LF_FIX(%a6),%a4
  move.l .LF_FIXEND(%a6),%d5
  jbra 2f
1:
  movea.l (%a4)+,%a1
  addq.l #1,%a1
  move.w (%a4)+,%d6
  move.w (%a4)+,%d0
  movea.l 0(%a6,%d0.w),%a0
  jbsr PutBranchTo
2:
  cmpa.l %d5,%a4
  jbcs 1b
  lea .LF_FIX(%a6),%a4
  move.l %a4,.LF_FIXEND(%a6)
  move.l (%sp)+,%a1
  /* falls into PutSegment */

/* The segment's code, in the order it lies. */
PutSegment:
  lea .LF_FORMS(%a6),%a5
  tst.b .LF_LATER(%a6)
  jbne 2f
  /* The head: the first run's tests; transparent its mask bit, clear to its skip block, then
     its colour bit; clear, to its AND block; set, on into its OR block. */
  moveq #.LT_CLEAR,%d3
  tst.w .LF_KIND(%a6)
  jbeq 1f
  moveq #.LT_D3,%d0
  move.l .LF_SK(%a6),%a0
  jbsr PutFirstTest
1:
  move.l .LF_AND(%a6),%a0
  jbsr PutColourTest
2:
  tst.w .LF_KIND(%a6)
  jbeq PutOpaquePieces
3:
  jbsr PutDrawingPieces
  lea .LF_FORMS(%a6),%a5
  tst.b .LF_ODD(%a6)
  jbne 4f
  movea.l .LF_ORTAIL(%a6),%a1
  jbsr PutOrTail
  jbsr PutPool
  jbsr PutCutDrawAnd
  movea.l .LF_ANDTAIL(%a6),%a1
  jbsr PutAndTail
  jbra PutSkipPiece
4:
  movea.l .LF_SK(%a6),%a1
  jbsr PutSkipPiece
  jbsr PutCutDrawAnd
  movea.l .LF_ANDTAIL(%a6),%a1
  jbsr PutAndTail
  jbsr PutPool
  /* The colour test in front of the OR piece: clear, to the first AND block. */
  move.l .LF_AND(%a6),%a0
  moveq #.LT_CLEAR,%d3
  jbsr PutColourTest
  movea.l .LF_ORTAIL(%a6),%a1
  jbra PutOrTail

/* The colour test in front of the AND piece, after the first segment: set, to the first OR
   block. */
PutCutDrawAnd:
  tst.b .LF_LATER(%a6)
  jbeq 1f
  move.l .LF_OR(%a6),%a0
  moveq #.LT_SET,%d3
  /* falls into PutColourTest */

/* The colour test of the segment's first run, or (PutFirstTest) its test in the register at
   %d0 (0: %d0, .LT_D3: %d3), with the branch at %d3 of its test (.LT_SET, .LT_CLEAR) to %a0. */
PutColourTest:
  moveq #0,%d0
PutFirstTest:
  move.l .LF_FIRSTR(%a6),%a4
  move.w .LR_TEST(%a4),%d1
  add.w %d0,%d1
  jbsr PutTestAt
  jbra PutShortTo
1:
  rts

/* The AND piece's last block after its writes: at the routine's end rts; at a cut no block of
   the next run follows it. */
PutAndTail:
  movea.l .LF_LASTR(%a6),%a4
  tst.b .LF_CUT(%a6)
  jbeq PutReturn
  move.w #.LF_DAND,%d0
  jbra PutDrawOrSkip

/* The skip piece: each block's advance; the next run's mask test, set to the colour test in its
   AND block. */
PutSkipPiece:
  move.l .LF_FIRSTR(%a6),%a4
  move.l .LF_LASTR(%a6),%d5
  move.l .LF_AND(%a6),%a0
  jbra 2f
1:
  jbsr PutAdvance
  move.w .LR_K0(%a4),%d1
  TEST .LT_D3, .LT_SET
  DISPLACEMENT
  add.w .LR_DRAW(%a4),%d0
  SHORT
  adda.w .LR_SIZED(%a4),%a0
  lea 16(%a4),%a4
2:
  cmpa.l %d5,%a4
  jbcs 1b
  /* The last block: at the routine's end rts, where it does not follow one. */
  tst.b .LF_CUT(%a6)
  jbne 3f
  tst.w .LF_LASTS(%a6)
  jbne PutReturn
  rts
3:
  /* Even, running on into the next segment's first skip block: set, to the colour test in
     front of its AND piece. Odd: clear, to the next segment's first skip block; set, a bra to
     that colour test. */
  jbsr PutAdvance
  move.w .LR_K0(%a4),%d1
  addq.w #.LT_D3,%d1
  moveq #.LT_SET,%d3
  move.w #.LF_DAND,%d0
  tst.b .LF_ODD(%a6)
  jbeq 4f
  moveq #.LT_CLEAR,%d3
  move.w #.LF_SK,%d0
4:
  move.w %d0,%d5
  jbsr PutTestAt
  move.w %d5,%d0
  jbsr PutLeaving
  tst.b .LF_ODD(%a6)
  jbeq 5f
  move.w #.LF_DAND,%d0
  jbra PutBraLeaving
5:
  rts

/* The skip path's advance: addq.w #2n,%a0 up to 8 bytes (its count field, 8 written as 0), else
   lea 2n(%a0),%a0. */
PutAdvance:
  move.w (%a4),%d0
  add.w %d0,%d0
  cmp.w #8,%d0
  jbhi 1f
  lsl.w #8,%d0
  add.w %d0,%d0
  and.w #0x0e00,%d0
  or.w .Lk_advances(%pc),%d0
  move.w %d0,(%a1)+
  rts
1:
  move.w .Lk_advances+2(%pc),(%a1)+
  move.w %d0,(%a1)+
  rts

/* The OR and the AND pieces of a transparent segment, written together up to their last blocks'
   writes, the OR piece's at %a1 and the AND piece's at %a2: each block's writes; the next run's
   mask test, clear to its skip block (%a0), the OR block's through the pool to its trampoline
   (%a5, on by the run's field at %d7) where there is one; the OR block's colour test, clear to
   the next AND block, %d4 on; the AND block's, where the skip block comes back to draw, set to
   the next OR block, %d4 back. The bits' registers are kept meanwhile. */
PutDrawingPieces:
  movem.l %d7/%a2,-(%sp)
  move.w .Lk_or(%pc),%d2
  move.w .Lk_and(%pc),%d3
  move.l .LF_AND(%a6),%d4
  sub.l .LF_OR(%a6),%d4
  jbsr PieceStart
  movea.l .LF_OR(%a6),%a1
  movea.l .LF_AND(%a6),%a2
  movea.l .LF_SK(%a6),%a0
  movea.l %a0,%a5
  moveq #.LR_SIZES,%d7
  tst.b .LF_POOL(%a6)
  jbeq 3f
  movea.l .LF_POOLAT(%a6),%a5
  moveq #.LR_TSTEP,%d7
  jbra 3f
1:
  BOTH_WRITES %a2
  move.w .LR_K1(%a4),%d1
  TEST .LT_D3, .LT_CLEAR
  adda.w 0(%a4,%d7.w),%a5
  DISPLACEMENT %a5
  SHORT
  TEST .LT_D3, .LT_CLEAR, %a2
  adda.w .LR_SIZES(%a4),%a0
  DISPLACEMENT %a0, %a2
  SHORT %a2
  TEST 0, .LT_CLEAR
  move.b %d4,(%a1)+
  move.w 16+.LR_TEST(%a4),%d1
  TEST 0, .LT_SET, %a2
  move.b %d4,%d0
  neg.b %d0
  move.b %d0,(%a2)+
  lea 16(%a4),%a4
3:
  cmpa.l %d5,%a4
  jbcs 1b
  BOTH_WRITES %a2
  move.l %a1,.LF_ORTAIL(%a6)
  move.l %a2,.LF_ANDTAIL(%a6)
  movem.l (%sp)+,%d7/%a2
  rts

/* The table refused, for the branches that refuse does not lie within a short branch of. */
Refused:
  jbra refuse

/* Where a piece's blocks start: %a4 the first run, %d5 the last; the displacement %d4 between
   the OR and the AND pieces (the other piece's first block less this one's) checked short. */
PieceStart:
  move.l .LF_FIRSTR(%a6),%a4
  move.l .LF_LASTR(%a6),%d5
  move.b %d4,%d0
  jbeq Refused
  ext.w %d0
  ext.l %d0
  cmp.l %d4,%d0
  jbne Refused
  rts

/* The displacement of a branch of %d6 bytes, at %a1 the byte after its opcode, to %a0. */
PutBranchTo:
  cmp.w #2,%d6
  jbeq PutShortTo
  clr.b (%a1)+
  move.l %a0,%d0
  sub.l %a1,%d0
  move.w %d0,(%a1)+
  rts

/* The block each leaving branch ends, in their order: the OR block's (.LF_LASTD), the AND
   block's (.LF_LASTA), the skip block's (.LF_LASTS). */
LeavingForms:
OpaqueForms:
  .byte .LF_LASTD&255, .LF_LASTA&255
EvenForms:
  .byte .LF_LASTD&255, .LF_LASTD&255, .LF_LASTA&255, .LF_LASTA&255, .LF_LASTS&255
OddForms:
  .byte .LF_LASTS&255, .LF_LASTS&255, .LF_LASTA&255, .LF_LASTA&255, .LF_LASTD&255, .LF_LASTD&255
  .even

/* A short branch at %a1 (the byte after its opcode) to %a0. */
PutShortTo:
  DISPLACEMENT
  /* falls into PutShort */
PutShort:
  SHORT
  rts

/* The opaque pieces, written together, the OR piece's blocks at %a1 and the AND piece's at %a0:
   the blocks of a run have the same bytes. Each block's writes and the next run's test, the OR
   block's clear to the next AND block, %d4 on, the AND block's set to the next OR block, %d4
   back. At a cut the OR block's set goes to the next segment's first block, which follows this
   segment, and a bra to its AND block; the AND block's clear to that AND block, and on into
   the OR block. */
PutOpaquePieces:
  move.w .Lk_or(%pc),%d2
  move.w .Lk_and(%pc),%d3
  move.l .LF_AND(%a6),%d4
  sub.l .LF_OR(%a6),%d4
  jbsr PieceStart
  movea.l .LF_AND(%a6),%a0
  move.w %d4,%d0
  neg.w %d0
  jbra 3f
1:
  BOTH_WRITES %a0
  move.w .LR_K1(%a4),%d1
  TEST 0, .LT_CLEAR
  move.b %d4,(%a1)+
  move.w .LR_K0(%a4),%d1
  TEST 0, .LT_SET, %a0
  move.b %d0,(%a0)+
  lea 16(%a4),%a4
3:
  cmpa.l %d5,%a4
  jbcs 1b
  BOTH_WRITES %a0
  tst.b .LF_CUT(%a6)
  jbne 5f
  move.w .Lk_rts(%pc),(%a1)
  movea.l %a0,%a1
  jbra PutReturn
5:
  move.l %a0,%d2
  move.w .LR_K1(%a4),%d1
  moveq #.LT_SET,%d3
  jbsr PutTestAt
  move.l .LF_SEGEND(%a6),%a0
  jbsr PutShortTo
  move.w #.LF_AND,%d0
  jbsr PutBraLeaving
  movea.l %d2,%a1
  move.w .LR_K0(%a4),%d1
  moveq #.LT_CLEAR,%d3
  jbsr PutTestAt
  move.w #.LF_AND,%d0
  jbra PutLeaving

/* The OR piece's last block after its writes: at the routine's end rts. Even, at a cut no block
   of the next run follows it: set, to the colour test in front of the next segment's OR piece.
   Odd, running on into the next segment's first OR block: clear, to its first skip block,
   through the trampoline where there is a pool; the colour test, clear to its first AND
   block. */
PutOrTail:
  movea.l .LF_LASTR(%a6),%a4
  tst.b .LF_CUT(%a6)
  jbeq PutReturn
  move.w #.LF_DOR,%d0
  tst.b .LF_ODD(%a6)
  jbeq PutDrawOrSkip
  move.w .LR_K1(%a4),%d1
  addq.w #.LT_D3,%d1
  moveq #.LT_CLEAR,%d3
  jbsr PutTestAt
  tst.b .LF_POOL(%a6)
  jbeq 3f
  move.l .LF_TEND(%a6),%a0
  jbsr PutShortTo
  jbra 4f
3:
  move.w #.LF_SK,%d0
  jbsr PutLeaving
4:
  move.w .LR_K1(%a4),%d1
  jbsr PutTestAt
  move.w #.LF_AND,%d0
  jbra PutLeaving

/* A block's end at the end of the routine. */
PutReturn:
  move.w .Lk_rts(%pc),(%a1)+
  rts


/* A bra to the place the frame offset %d0 names in the next segment. */
PutBraLeaving:
  move.b .Lk_tst_group+6(%pc),(%a1)+
  jbra PutLeaving

/* The test of index %d1 (with .LT_D3 added, of %d3) and the opcode of its branch at %d3
   (.LT_SET, .LT_CLEAR). */
PutTestAt:
  move.l 0(%a3,%d1.w),(%a1)
  adda.w .LT_BYTES(%a3,%d1.w),%a1
  add.w %d3,%d1
  move.b 0(%a3,%d1.w),(%a1)+
  rts

/* A branch that leaves the segment, its opcode written (%a1 the byte after it), its bytes the
   next form (%a5), to the place the frame offset %d0 names in the next segment: kept as a fixup,
   the byte after the opcode 0 (the 16-bit form where it is one). */
PutLeaving:
  moveq #0,%d6
  move.b (%a5)+,%d6
PutLater:
  move.l .LF_FIXEND(%a6),%a0
  move.l %a1,(%a0)
  subq.l #1,(%a0)+
  move.w %d6,(%a0)+
  move.w %d0,(%a0)+
  move.l %a0,.LF_FIXEND(%a6)
  clr.b (%a1)
  adda.w %d6,%a1
  subq.l #1,%a1
  rts

/* At a cut that no block of the next run follows: the next run's mask test; set, to the colour
   test %d0 names in front of this chain's next piece; clear, a bra to the next segment's first
   skip block. */
PutDrawOrSkip:
  move.w %d0,%d5
  move.w .LR_K1(%a4),%d1
  addq.w #.LT_D3,%d1
  moveq #.LT_SET,%d3
  jbsr PutTestAt
  move.w %d5,%d0
  jbsr PutLeaving
  move.w #.LF_SK,%d0
  jbra PutBraLeaving

/* The pool: a bra to the skip block of each run after the first, the last to the next segment's
   first where the OR chain runs on into it. */
PutPool:
  tst.b .LF_POOL(%a6)
  jbeq 9f
  move.l .LF_FIRSTR(%a6),%a4
  move.l .LF_SK(%a6),%a0
1:
  adda.w .LR_SIZES(%a4),%a0
  lea 16(%a4),%a4
  move.b .Lk_tst_group+6(%pc),(%a1)+
  move.w .LR_TSTEP(%a4),%d6
  cmpa.l .LF_ENDR(%a6),%a4
  jbne 2f
  /* To the next segment: written with its fixups. */
  lea -1(%a1),%a0
  move.l %a0,.LF_TEND(%a6)
  move.w #.LF_SK,%d0
  jbra PutLater
2:
  jbsr PutBranchTo
  cmpa.l .LF_LASTR(%a6),%a4
  jbcs 1b
  jbsr OrRunsOn
  jbne 1b
9:
  rts

/* The layouts: the place each piece (and the pool, and a colour test in front of a piece) starts
   at, then its bytes, in the order they lie. */
SegmentLayouts:
OpaqueLayout:
  .byte .LF_OR&255, .LF_LASTD&255, .LF_AND&255, .LF_LASTA&255, 0
EvenLayout:
  .byte .LF_OR&255, .LF_LASTD&255, .LF_POOLAT&255, .LF_PBYTES&255, .LF_DAND&255, .LF_CD&255
  .byte .LF_AND&255, .LF_LASTA&255, .LF_SK&255, .LF_LASTS&255, 0
OddLayout:
  .byte .LF_SK&255, .LF_LASTS&255, .LF_DAND&255, .LF_CD&255, .LF_AND&255, .LF_LASTA&255
  .byte .LF_POOLAT&255, .LF_PBYTES&255, .LF_DOR&255, .LF_CD&255, .LF_OR&255, .LF_LASTD&255, 0
  .even
