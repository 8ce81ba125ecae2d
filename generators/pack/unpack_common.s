/* The part of the unpacker both layouts share: the entry, the table's checks, the bits, the
   routine schedule, each routine's rows and runs, and the jump table's entries. The layout's own
   part (unpack_standard.s, unpack_fast.s) writes a routine's code from its runs (EmitRoutine)
   and an entry's two stubs (WriteStubs); the templates after both are the lines the generated
   files' writers print (.Lk_...).

   Registers while a table is unpacked:
     %d2 the routine height R      %d4 its clip shift c      %d7 the bits not yet read
     %a1 where the next code word goes                        %a2 the next byte of bits
     %a5 the routine's first word  %a6 the frame: the table's facts and the routine's runs
   %d0, %d1, %d3, %d5, %d6, %a0, %a3 and %a4 are scratch. */

  .set .LF_RUNS, -96       /* per run its bit (31 - its source row) and its words, a byte each:
                              within an 8-bit displacement of %a6, for indexing */
  .set .LF_KIND, -98       /* 0 opaque, 1 transparent */
  .set .LF_LAST, -100      /* the last entry height */
  .set .LF_STEP, -102      /* the step of the routine's band */
  .set .LF_END, -106       /* the table's end */
  .set .LF_BAND, -110      /* the next band: its first height, then its step */
  .set .LF_BANDS, -128     /* 4 bands of 2 words, and a first height past every entry */
  .set .LF_RUNEND, -132    /* past the last run */
  .set .LF_TABLE, -136     /* the jump table */
  .set .LF_COMMON, 136

  .globl KorrinUnpackScalers
KorrinUnpackScalers:
  movem.l %d2-%d7/%a2-%a5,-(%sp)
  link %a6,#-.LF_FRAME
  /* The length: even, a header at least, its 16-bit words summing to 0. */
  moveq #0,%d0
  move.b 2(%a0),%d0
  lsl.w #8,%d0
  move.b 3(%a0),%d0
  lea 0(%a0,%d0.l),%a2
  move.l %a2,.LF_END(%a6)
  move.l %a0,%a2
  cmp.w #6,%d0
  blo refuse
  lsr.w #1,%d0
  bcs refuse
  subq.w #1,%d0
  moveq #0,%d1
1:
  move.b (%a2)+,%d3
  lsl.w #8,%d3
  move.b (%a2)+,%d3
  add.w %d3,%d1
  dbra %d0,1b
  tst.w %d1
  bne refuse
  /* The format: this unpacker's layout, a kind, nothing else. */
  tst.b 1(%a0)
  bne refuse
  moveq #1,%d1
  moveq #0,%d0
  move.b (%a0),%d0
  and.w %d0,%d1
  move.w %d1,.LF_KIND(%a6)
  eor.w %d1,%d0
  cmp.w #.Lk_layout,%d0
  bne refuse
  /* The bits: the unpacked bytes, the last entry height, the bands. */
  lea 6(%a0),%a2
  moveq #-128,%d7
  moveq #16,%d0
  bsr GetBits
  lea 0(%a1,%d0.l),%a3
  moveq #8,%d0
  bsr GetBits
  move.w %d0,.LF_LAST(%a6)
  lsl.w #3,%d0
  suba.w %d0,%a3
  move.l %a3,.LF_TABLE(%a6)
  moveq #2,%d0
  bsr GetBits
  move.w %d0,%d6
  lea .LF_BANDS(%a6),%a4
2:
  moveq #8,%d0
  bsr GetBits
  move.w %d0,(%a4)+
  moveq #4,%d0
  bsr GetBits
  add.w %d0,%d0
  move.w %d0,(%a4)+
  dbra %d6,2b
  move.w #256,(%a4)
  /* The routines, ascending: each band from its first height in its step. */
  lea .LF_BANDS(%a6),%a4
  move.w (%a4)+,%d2
NextBand:
  move.w (%a4)+,.LF_STEP(%a6)
  move.l %a4,.LF_BAND(%a6)
NextRoutine:
  cmp.w .LF_LAST(%a6),%d2
  bhi Finish
  move.l .LF_BAND(%a6),%a4
  cmp.w (%a4),%d2
  blo.s 3f
  move.w (%a4)+,%d2
  bra NextBand
3:
  bsr Routine
  add.w .LF_STEP(%a6),%d2
  bra NextRoutine
  /* The routines end where the jump table starts, and the bits in the table's last byte or in
     the one before a filling byte. */
Finish:
  move.l .LF_TABLE(%a6),%a3
  cmpa.l %a1,%a3
  bne refuse
  move.l .LF_END(%a6),%d0
  sub.l %a2,%d0
  moveq #1,%d1
  cmp.l %d1,%d0
  bhi refuse
  move.l %a3,%a0
  bra.s 4f
refuse:
  suba.l %a0,%a0
4:
  unlk %a6
  movem.l (%sp)+,%d2-%d7/%a2-%a5
  rts

/* The next bit of the table in X and C; a byte holds 8 bits and a marker bit below them. */
GetBit:
  add.b %d7,%d7
  bne.s 1f
  move.b (%a2)+,%d7
  addx.b %d7,%d7
1:
  rts

/* The next %d0 bits (1 to 16) as a number in %d0. */
GetBits:
  move.w %d0,%d1
  moveq #0,%d0
  subq.w #1,%d1
1:
  bsr GetBit
  addx.w %d0,%d0
  dbra %d1,1b
  rts

/* Routine R: its clip shift, the rows of its words as runs, its code and its entries. */
Routine:
  move.l %a1,%a5
  /* c = 63 k / (R - 1), k = (R - 96) / 2 the rows lost at the top; 0 up to 96. */
  moveq #0,%d4
  move.w %d2,%d0
  sub.w #96,%d0
  bls.s 1f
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
  bls.s 2f
  addq.w #1,%d1
  cmp.w #48,%d1
  bls.s 2f
  moveq #48,%d1
2:
  /* Word i shows row c + 63 i / (R - 1): with 63 = q (R - 1) + r, each word q rows on and r more
     over R - 1 (%d5), carried into one more row at R - 1. Where the remainder is 0 the table's
     next bit says whether the word shows one row less. The runs hold bits, 31 - row (%d0). */
  lea .LF_RUNS(%a6),%a4
  moveq #31,%d0
  sub.w %d4,%d0
  move.b %d0,(%a4)+
  move.b #1,(%a4)
  moveq #0,%d5
  move.w %d2,%d6
  subq.w #1,%d6
  moveq #63,%d3
  divu %d6,%d3
  swap %d6
  move.w %d3,%d6
  swap %d6
  swap %d3
  movea.w %d3,%a0
  subq.w #1,%d1
  bra.s 8f
3:
  add.w %a0,%d5
  swap %d6
  sub.w %d6,%d0
  swap %d6
  cmp.w %d6,%d5
  blo.s 5f
  sub.w %d6,%d5
  subq.w #1,%d0
5:
  move.w %d0,%d3
  tst.w %d5
  bne.s 6f
  bsr GetBit
  bcc.s 6f
  addq.w #1,%d3
6:
  cmp.b -1(%a4),%d3
  bne.s 7f
  addq.b #1,(%a4)
  bra.s 8f
7:
  addq.l #1,%a4
  move.b %d3,(%a4)+
  move.b #1,(%a4)
8:
  dbra %d1,3b
  addq.l #1,%a4
  move.l %a4,.LF_RUNEND(%a6)
  bsr EmitRoutine
  /* Its entries: R and the heights after it up to the next routine's, within the table. */
  move.w %d2,%d5
  move.w %d2,%d6
  add.w .LF_STEP(%a6),%d6
9:
  cmp.w .LF_LAST(%a6),%d5
  bhi.s 10f
  cmp.w %d6,%d5
  bhs.s 10f
  move.w %d5,%d0
  subq.w #2,%d0
  lsl.w #3,%d0
  move.l .LF_TABLE(%a6),%a4
  adda.w %d0,%a4
  bsr WriteStubs
  addq.w #2,%d5
  bra.s 9b
10:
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
  move.w .Lk_adda+4(%pc),(%a4)+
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
  lea .Lk_lsr_both(%pc),%a0
  tst.w .LF_KIND(%a6)
  bne.s 2f
  lea .Lk_lsr(%pc),%a0
  cmp.w #8,%d4
  bls.s 1f
  /* rol.l #16-c: the field of 16 - c, 8 - c modulo 8. */
  neg.w %d1
  and.w #0x0e00,%d1
  lea .Lk_swap_rol(%pc),%a0
  move.w (%a0)+,(%a4)+
  move.w (%a0),%d0
  or.w %d1,%d0
  move.w %d0,(%a4)+
  rts
1:
  move.w (%a0)+,%d0
  or.w %d1,%d0
  move.w %d0,(%a4)+
  move.w (%a0),(%a4)+
  rts
2:
  move.w (%a0)+,%d0
  or.w %d1,%d0
  move.w %d0,(%a4)+
  move.w (%a0),%d0
  or.w %d1,%d0
  move.w %d0,(%a4)+
  rts

/* The test of bit %d0 of the register whose tests %a0 points at (tst.l, tst.w, tst.b for 31, 15
   and 7, else btst #bit); returns in %a0 the branches after it (taken when the bit is set, then
   when it is clear, then the bra) and in %d1 its bytes. */
EmitTest:
  /* Bits 31, 15 and 7 are 7 modulo 8; so is 23, which btst tests. */
  moveq #7,%d1
  and.b %d0,%d1
  subq.b #7,%d1
  bne.s 1f
  cmp.b #23,%d0
  bne.s 2f
1:
  move.w 6(%a0),(%a1)+
  move.w 8(%a0),(%a1)+
  or.b %d0,-1(%a1)
  moveq #4,%d1
  lea .Lk_btst_group+4(%pc),%a0
  rts
2:
  moveq #2,%d1
  cmp.b #31,%d0
  beq.s 4f
  addq.l #2,%a0
  cmp.b #15,%d0
  beq.s 4f
  addq.l #2,%a0
4:
  move.w (%a0),(%a1)+
  lea .Lk_tst_group+2(%pc),%a0
  rts

/* %d6 words %d0 at %a1. */
PutWords:
  move.w %d6,%d1
  subq.w #1,%d1
1:
  move.w %d0,(%a1)+
  dbra %d1,1b
  rts
