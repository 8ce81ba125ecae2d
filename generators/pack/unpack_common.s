/* The part of the unpacker both layouts share: the entry, the table's checks, the bits, the
   tests every layout writes, the routine schedule, each routine's rows and runs, and the jump
   table's entries. The layout's own part (unpack_standard.s, unpack_fast.s) writes a routine's
   code from its runs (EmitRoutine) and an entry's two stubs (WriteStubs); the templates after
   both are the lines the generated files' writers print (.Lk_...).

   Registers while a table is unpacked:
     %d2 the routine height R      %d4 its clip shift c      %d7 the bits not yet read
     %a1 where the next code word goes                        %a2 the next byte of bits
     %a5 the routine's first word  %a6 the frame: the table's facts, the tests and the runs
   %d0, %d1, %d3, %d5, %d6, %a0, %a3 and %a4 are scratch.

   The tests: for each bit of %d0 and of %d3, the words of its test (tst.l, tst.w or tst.b for
   bits 31, 15 and 7, else btst), their bytes and the opcodes of the branches after it, taken when
   the bit is set and when it is clear; then the compares the fast layout makes of bit 6 and bit
   14 when the bit above is known (cmpi.b, cmpi.w): 36 tests of 16 bytes, %d0's 8 then %d3's,
   each at its index (the bit times 16, or .LT_CMP and on). A test is written as a long and the
   code pointer moved on by its bytes: a branch always follows, and overwrites what is not the
   test's.

   The runs: 16 bytes each, in order. The rows give each run its words (+0) and its bit's test
   (+2, its index); the fast layout fills in the rest (unpack_fast.s). */

  .set .LT_WORD0, 0        /* a test: its first word */
  .set .LT_BYTES, 4        /* its bytes, 2 or 4 */
  .set .LT_SET, 6          /* the branch taken when the bit is set, its opcode byte */
  .set .LT_CLEAR, 7        /* the branch taken when it is clear */
  .set .LT_D3, 8           /* the same for %d3 */
  .set .LT_CMP, 512        /* bit 6 with bit 7 known 0, known 1; bit 14 with bit 15 alike */

  .set .LR_WORDS, 0        /* a run: its words */
  .set .LR_TEST, 2         /* the index of its bit's test */

  .set .LH_BITS, 4         /* the table: its format, 0 and its length (2 bytes), then its bits */
  .set .LH_CHECK, 2        /* and after them its check word */
  .set .LH_POLYNOMIAL, 0x1021

  .set .LF_END, -4         /* the end of the table's bits */
  .set .LF_TABLE, -8       /* the jump table */
  .set .LF_BAND, -12       /* the next band: its first height, then its step */
  .set .LF_KIND, -14       /* 0 opaque, 1 transparent */
  .set .LF_LAST, -16       /* the last entry height */
  .set .LF_STEP, -18       /* the step of the routine's band */
  .set .LF_RUNEND, -22     /* past the last run */
  .set .LF_BANDS, -40      /* 4 bands of 2 words, and a first height past every entry */
  .set .LF_RUNS, -808      /* 48 runs of 16 bytes */
  .set .LF_TESTS, -1384    /* 36 tests of 16 bytes */
  .set .LF_COMMON, 1384

  .globl KorrinUnpackScalers
KorrinUnpackScalers:
  movem.l %d2-%d7/%a2-%a5,-(%sp)
  link %a6,#-.LF_FRAME
  move.l %d1,%d4
  /* The length: even, the header and the check word at least; the CRC of the whole table 0 (the
     check word is the CRC of the bytes before it, with the polynomial x^16 + x^12 + x^5 + 1),
     one 16-bit word at a time. */
  moveq #0,%d0
  move.b 2(%a0),%d0
  lsl.w #8,%d0
  move.b 3(%a0),%d0
  lea -.LH_CHECK(%a0,%d0.l),%a2
  move.l %a2,.LF_END(%a6)
  move.l %a0,%a2
  cmp.w #.LH_BITS+.LH_CHECK,%d0
  jbcs refuse
  lsr.w #1,%d0
  jbcs refuse
  subq.w #1,%d0
  moveq #0,%d1
1:
  move.b (%a2)+,%d3
  lsl.w #8,%d3
  move.b (%a2)+,%d3
  eor.w %d3,%d1
  moveq #15,%d5
2:
  add.w %d1,%d1
  jbcc 3f
  eor.w #.LH_POLYNOMIAL,%d1
3:
  dbra %d5,2b
  dbra %d0,1b
  tst.w %d1
  jbne refuse
  /* The format: this unpacker's layout, a kind, nothing else. */
  tst.b 1(%a0)
  jbne refuse
  moveq #1,%d1
  moveq #0,%d0
  move.b (%a0),%d0
  and.w %d0,%d1
  move.w %d1,.LF_KIND(%a6)
  eor.w %d1,%d0
  cmp.w #.Lk_layout,%d0
  jbne refuse
  jbsr MakeTests
  /* The bits: the unpacked bytes, which must be the memory's (%d4); the last entry height, whose
     jump table must fit in them; the bands, each from a height of 2 or more in a step of 2 or
     more, so that every routine has a height of 2 or more and the routines' heights only rise
     inside a band: there are 4 bands at most, and no routine above the last entry height. */
  lea .LH_BITS(%a0),%a2
  moveq #-128,%d7
  moveq #16,%d0
  jbsr GetBits
  cmp.l %d4,%d0
  jbne refuse
  lea 0(%a1,%d0.l),%a3
  .if !.Lk_layout
  lea -.LS_SPARE(%a3),%a4
  move.l %a4,.LF_LIMIT(%a6)
  .endif
  moveq #8,%d0
  jbsr GetBits
  move.w %d0,.LF_LAST(%a6)
  lsl.w #3,%d0
  cmp.w %d4,%d0
  jbhi refuse
  suba.w %d0,%a3
  move.l %a3,.LF_TABLE(%a6)
  moveq #2,%d0
  jbsr GetBits
  move.w %d0,%d6
  lea .LF_BANDS(%a6),%a4
2:
  moveq #8,%d0
  jbsr GetBits
  cmp.w #2,%d0
  jbcs refuse
  move.w %d0,(%a4)+
  moveq #4,%d0
  jbsr GetBits
  add.w %d0,%d0
  jbeq refuse
  move.w %d0,(%a4)+
  dbra %d6,2b
  move.w #256,(%a4)
  .if .Lk_layout
  /* The bits of a segment's runs: 1 to 6. */
  moveq #3,%d0
  jbsr GetBits
  move.w %d0,.LF_SEGW(%a6)
  jbeq refuse
  cmp.w #6,%d0
  jbhi refuse
  .endif
  /* The routines, ascending: each band from its first height in its step. */
  lea .LF_BANDS(%a6),%a4
  move.w (%a4)+,%d2
NextBand:
  move.w (%a4)+,.LF_STEP(%a6)
  move.l %a4,.LF_BAND(%a6)
NextRoutine:
  cmp.w .LF_LAST(%a6),%d2
  jbhi Finish
  move.l .LF_BAND(%a6),%a4
  cmp.w (%a4),%d2
  jbcs 3f
  move.w (%a4)+,%d2
  jbra NextBand
3:
  jbsr Routine
  add.w .LF_STEP(%a6),%d2
  jbra NextRoutine
  /* The routines end where the jump table starts, and the bits in the last byte before the
     check word or in the one before a filling byte. */
Finish:
  move.l .LF_TABLE(%a6),%a3
  cmpa.l %a1,%a3
  jbne refuse
  move.l .LF_END(%a6),%d0
  sub.l %a2,%d0
  moveq #1,%d1
  cmp.l %d1,%d0
  jbls Return
  /* The end: the jump table's address (%a3), or 0 for a table refused. */
refuse:
  suba.l %a3,%a3
Return:
  move.l %a3,%a0
  unlk %a6
  movem.l (%sp)+,%d2-%d7/%a2-%a5
  rts

/* The next bit of the table in X and C; a byte holds 8 bits and a marker bit below them. */
GetBit:
  add.b %d7,%d7
  jbne 1f
  move.b (%a2)+,%d7
  addx.b %d7,%d7
1:
  rts

/* The next %d0 bits (1 to 16) as a number in %d0, read as GetBit reads them. */
GetBits:
  move.w %d0,%d1
  moveq #0,%d0
  subq.w #1,%d1
1:
  add.b %d7,%d7
  jbne 2f
  move.b (%a2)+,%d7
  addx.b %d7,%d7
2:
  addx.w %d0,%d0
  dbra %d1,1b
  rts

/* The tests (see above), once for the whole table. */
MakeTests:
  lea .LF_TESTS(%a6),%a4
  moveq #0,%d0
1:
  lea .Lk_tests_d0(%pc),%a3
  jbsr MakeTest
  lea .Lk_tests_d3(%pc),%a3
  jbsr MakeTest
  addq.w #1,%d0
  cmp.w #32,%d0
  jbcs 1b
  .if .Lk_layout
  /* The compares: of bit 6 by its byte, of bit 14 by its word, the bit above 0 and then 1, so
     that the value is the tested bit with the known bit above it. */
  lea .Lk_cmp_d0(%pc),%a3
  move.w #0x40,%d0
  jbsr MakeCompares
  move.w #0x4000,%d0
  addq.l #4,%a3
  /* falls into MakeCompares */

/* The compares of bit 6 or 14 (the value %d0: that bit), the bit above known 0 and then 1, with
   the opcode at (%a3) for %d0 and at its place among %d3's. */
MakeCompares:
  jbsr MakeCompare
  move.w %d0,%d1
  add.w %d0,%d0
  or.w %d1,%d0
  /* falls into MakeCompare */

MakeCompare:
  move.w (%a3),(%a4)+
  move.w %d0,(%a4)+
  jbsr PutCompareEnd
  move.w .Lk_cmp_d3-.Lk_cmp_d0(%a3),(%a4)+
  move.w %d0,(%a4)+
  /* falls into PutCompareEnd */

PutCompareEnd:
  move.w #4,(%a4)+
  move.b .Lk_cmp_group+4(%pc),(%a4)+
  move.b .Lk_cmp_group+6(%pc),(%a4)+
  .endif
  rts

/* The test of bit %d0 of the register whose tests %a3 points at, at %a4 and on: tst.l, tst.w or
   tst.b (the tests' first three) for bits 31, 15 and 7, btst (their fourth) for the others. */
MakeTest:
  moveq #7,%d1
  and.w %d0,%d1
  subq.w #7,%d1
  jbne 1f
  move.w %d0,%d1
  lsr.w #3,%d1
  move.b TstAt(%pc,%d1.w),%d1
  jbpl 2f
1:
  move.w 6(%a3),(%a4)+
  move.w 8(%a3),%d1
  or.b %d0,%d1
  move.w %d1,(%a4)+
  move.w #4,(%a4)+
  move.b .Lk_btst_group+4(%pc),(%a4)+
  move.b .Lk_btst_group+6(%pc),(%a4)+
  rts
2:
  move.w 0(%a3,%d1.w),(%a4)+
  clr.w (%a4)+
  move.w #2,(%a4)+
  move.b .Lk_tst_group+2(%pc),(%a4)+
  move.b .Lk_tst_group+4(%pc),(%a4)+
  rts
/* Bits 7, 15, 23 and 31: the place of their tst among the tests, none for 23. */
TstAt:
  .byte 4, 2, -1, 0

/* Routine R: its clip shift, the rows of its words as runs, its code and its entries. */
Routine:
  move.l %a1,%a5
  /* c = 63 k / (R - 1), k = (R - 96) / 2 the rows lost at the top; 0 up to 96. */
  moveq #0,%d4
  move.w %d2,%d0
  sub.w #96,%d0
  jbls 1f
  lsr.w #1,%d0
  mulu #63,%d0
  move.w %d2,%d1
  subq.w #1,%d1
  divu %d1,%d0
  move.w %d0,%d4
1:
  /* The words: R / 2, one more above 64, 48 at most. */
  move.w %d2,%d1
  lsr.w #1,%d1
  cmp.w #64,%d2
  jbls 2f
  addq.w #1,%d1
  cmp.w #48,%d1
  jbls 2f
  moveq #48,%d1
2:
  jbsr Runs
  jbsr EmitRoutine
  /* Its entries: R and the heights after it up to the next routine's, within the table. */
  move.w %d2,%d5
  move.w %d2,%d6
  add.w .LF_STEP(%a6),%d6
9:
  cmp.w .LF_LAST(%a6),%d5
  jbhi 10f
  cmp.w %d6,%d5
  jbcc 10f
  move.w %d5,%d0
  subq.w #2,%d0
  lsl.w #3,%d0
  move.l .LF_TABLE(%a6),%a4
  adda.w %d0,%a4
  jbsr WriteStubs
  addq.w #2,%d5
  jbra 9b
10:
  rts

/* The runs of %d1 words. Word i shows row c + 63 i / (R - 1): with 63 = q (R - 1) + r, each word
   q rows on and r more over R - 1 (%d5), carried into one more row at R - 1. Where the remainder
   is 0 the table's next bit says whether the word shows one row less. The rows are kept as their
   bits' test indices, (31 - row) times 16 (%d0); the run being made has the index %d2 and %d4
   words. */
Runs:
  movem.l %d2/%d4,-(%sp)
  lea .LF_RUNS(%a6),%a4
  moveq #31,%d0
  sub.w %d4,%d0
  lsl.w #4,%d0
  move.w %d2,%d6
  subq.w #1,%d6
  moveq #63,%d3
  divu %d6,%d3
  move.w %d3,%d5
  lsl.w #4,%d5
  movea.w %d5,%a0
  swap %d3
  moveq #0,%d5
  move.w %d0,%d2
  moveq #1,%d4
  subq.w #2,%d1
  jbmi 9f
1:
  add.w %d3,%d5
  sub.w %a0,%d0
  cmp.w %d6,%d5
  jbcs 2f
  sub.w #16,%d0
  sub.w %d6,%d5
2:
  tst.w %d5
  jbeq 6f
3:
  cmp.w %d0,%d2
  jbne 4f
  addq.w #1,%d4
  dbra %d1,1b
  jbra 9f
4:
  /* A new run. */
  move.w %d4,(%a4)
  move.w %d2,.LR_TEST(%a4)
  lea 16(%a4),%a4
  move.w %d0,%d2
  moveq #1,%d4
  dbra %d1,1b
  jbra 9f
6:
  /* On a whole number: one row less where the table says so, for this word; the remainder set
     to R - 1 carries the next word back onto the formula's row. */
  jbsr GetBit
  jbcc 3b
  add.w #16,%d0
  add.w %d6,%d5
  jbra 3b
9:
  move.w %d4,(%a4)
  move.w %d2,.LR_TEST(%a4)
  lea 16(%a4),%a4
  move.l %a4,.LF_RUNEND(%a6)
  movem.l (%sp)+,%d2/%d4
  rts

/* The first stub's advance at %a4: the set-up whose template %a0 points at, its word 96 - R. */
PutFirstAdvance:
  move.w (%a0),(%a4)+
  moveq #96,%d0
  sub.w %d2,%d0
  move.w %d0,(%a4)+
  rts

/* A stub's jmp into the routine at %a5, at %a4. */
PutJump:
  move.w .Lk_nops+4(%pc),(%a4)+
  move.l %a5,%d0
  sub.l %a4,%d0
  move.w %d0,(%a4)+
  rts

/* The second stub's set-up at %a4 for a clip shift c (%d4) above 0: opaque lsr.l #c,%d0 and a
   nop up to 8, swap %d0 and rol.l #16-c,%d0 above; transparent lsr.l #c of %d0 and of %d3. The
   count is the field of bits 9 to 11 of the shift, 8 written as 0. */
PutSecondSetUp:
  moveq #7,%d1
  and.w %d4,%d1
  lsl.w #8,%d1
  add.w %d1,%d1
  move.w %d1,%d0
  lea .Lk_lsr_both(%pc),%a0
  tst.w .LF_KIND(%a6)
  jbne 2f
  moveq #0,%d0
  lea .Lk_lsr(%pc),%a0
  cmp.w #8,%d4
  jbls 2f
  /* rol.l #16-c: the field of 16 - c, 8 - c modulo 8, in the second word. */
  move.w %d1,%d0
  neg.w %d0
  and.w #0x0e00,%d0
  moveq #0,%d1
  lea .Lk_swap_rol(%pc),%a0
2:
  /* The count's field in the first word (%d1), in the second (%d0). */
  or.w (%a0)+,%d1
  move.w %d1,(%a4)+
  or.w (%a0),%d0
  move.w %d0,(%a4)+
  rts
